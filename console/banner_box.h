// The banner box as bytes: a pure function over a buffer, so the same source
// builds into the program and into a host test of its geometry.
#pragma once

#include "machine/types.h"

// Code page 437 double-line box characters.
inline constexpr u8 kBoxTopLeft = 0xC9;
inline constexpr u8 kBoxTopRight = 0xBB;
inline constexpr u8 kBoxBottomLeft = 0xC8;
inline constexpr u8 kBoxBottomRight = 0xBC;
inline constexpr u8 kBoxHorizontal = 0xCD;
inline constexpr u8 kBoxVertical = 0xBA;

inline constexpr u16 kScreenColumns = 80;
inline constexpr u16 kBannerInnerBlanks = 5;  // on each side of the two texts

// Title and version together may take at most this many bytes: the box is
// then at most 80 columns wide and 3 * 82 bytes long.
inline constexpr u16 kBannerTextsMaxBytes = kScreenColumns - 2 * kBannerInnerBlanks - 2;
inline constexpr u16 kBannerBoxMaxBytes = 3 * (kScreenColumns + 2);

// Box width W: the two frame columns, five blanks inside on each side and
// both texts.
constexpr u16 BannerBoxWidth(u16 titleLength, u16 versionLength)
{
    return static_cast<u16>(titleLength + 2 * kBannerInnerBlanks + versionLength + 2);
}

// Left margin M = (80 - W) / 2, rounded down.
constexpr u16 BannerMargin(u16 width)
{
    return static_cast<u16>((kScreenColumns - width) / 2);
}

// Writes the three lines of the box into buffer, each M blanks, W box bytes
// and CR LF:
//   line 1  C9h, W-2 times CDh, BBh
//   line 2  BAh, 5 blanks, title, version, 5 blanks, BAh
//   line 3  C8h, W-2 times CDh, BCh
// Returns the byte count, 3 * (M + W + 2). Texts longer than 68 bytes
// together are cut to that limit, so buffer never needs more than
// kBannerBoxMaxBytes.
u16 BuildBannerBox(u8* buffer, const char* title, u16 titleLength, const char* version, u16 versionLength);

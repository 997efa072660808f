// DOS's memory control block: the paragraph in front of every memory block.
// Byte 0 "M" (another block follows) or "Z" (the last one), word 1 the owner
// (the PSP segment of the program it belongs to; 0000h free), word 3 the
// block's size in paragraphs, bytes 8-15 the owner's name from DOS 4 on
// (zero-padded when shorter).
#pragma once

#include "machine/machine.h"
#include "machine/types.h"

inline constexpr u16 kMcbSignature = 0x00;
inline constexpr u16 kMcbOwner = 0x01;
inline constexpr u16 kMcbParagraphs = 0x03;
inline constexpr u16 kMcbName = 0x08;
inline constexpr u16 kMcbNameBytes = 8;
inline constexpr u8 kMcbMiddle = 'M';
inline constexpr u8 kMcbLast = 'Z';
inline constexpr u16 kMcbFreeOwner = 0x0000;

static inline bool IsMemoryControlBlock(u16 mcb)
{
    const u8 signature = FarReadByte(mcb, kMcbSignature);
    return signature == kMcbMiddle || signature == kMcbLast;
}

// The size of the memory block at segment, from its memory control block,
// at most FFFFh bytes; 0 when no memory control block stands in front of it.
static inline u16 MemoryBlockBytes(u16 segment)
{
    const u16 mcb = static_cast<u16>(segment - 1);
    if (!IsMemoryControlBlock(mcb)) {
        return 0;
    }
    const u16 paragraphs = FarReadWord(mcb, kMcbParagraphs);
    return paragraphs >= 0x1000 ? 0xFFFF : static_cast<u16>(paragraphs * 16);
}

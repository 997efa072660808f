// The switch text being parsed, held in workBuffer: upper-cased and closed
// by a zero byte that always lies inside the buffer.
#pragma once

#include "machine/types.h"

// The longest text kept: one byte of the buffer stays free for the zero.
inline constexpr u16 kSwitchTextMaxBytes = 255;
// The command tail's room in the program segment prefix (81h to FFh).
inline constexpr u16 kCommandTailMaxBytes = 127;

// Fills workBuffer with zeros, then copies length bytes of text into it,
// cut to kSwitchTextMaxBytes, and upper-cases them up to the first zero.
// An empty text becomes "/?".
void LoadSwitchText(FarPointer text, u16 length);

// The byte at position in the loaded text; 0 at and beyond the buffer's end,
// so a reader can look ahead without bounds of its own.
u8 SwitchTextByte(u16 position);

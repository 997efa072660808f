// The interrupt vectors the program hooks or tests by number, and comparing
// the far pointers that vectors hold. The resident block's records take the
// same numbers from asm_offsets.inc, which the build generates from here.
#pragma once

#include "machine/types.h"

// What an empty vector holds: no handler.
inline constexpr FarPointer kEmptyVector{0x0000, 0x0000};

constexpr bool SameHandler(FarPointer a, FarPointer b)
{
    return a.offset == b.offset && a.segment == b.segment;
}

constexpr bool IsEmptyVector(FarPointer handler)
{
    return SameHandler(handler, kEmptyVector);
}

// The timer tick (IRQ 0), the DOS multiplex interrupt and the mouse
// driver's interface.
inline constexpr u8 kTimerVector = 0x08;
inline constexpr u8 kMultiplexVector = 0x2F;
inline constexpr u8 kMouseVector = 0x33;

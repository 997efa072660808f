// Comparing and naming the far pointers that interrupt vectors hold.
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

// Vectors that the installer and the remover test or hook by number.
inline constexpr u8 kMultiplexVector = 0x2F;
inline constexpr u8 kMouseVector = 0x33;

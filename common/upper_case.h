// Switch text, variable names and BLASTER's letters are read in any case:
// the one upper-casing of the program, for bytes of code page 437 (only
// a-z change).
#pragma once

#include "machine/types.h"

// The value is widened to 16 bits before the choice: clang 14's MSP430 back
// end mis-compiles a select between two bytes that is widened afterwards.
constexpr u8 UpperCase(u8 byte)
{
    const u16 value = byte;
    return static_cast<u8>(value >= 'a' && value <= 'z' ? value - ('a' - 'A') : value);
}

static_assert(UpperCase('a') == 'A' && UpperCase('z') == 'Z' && UpperCase('A') == 'A' && UpperCase('{') == '{');

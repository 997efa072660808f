// The fields of DOS's program segment prefix that the program reads.
#pragma once

#include "machine/types.h"

inline constexpr u16 kPspEnvironmentSegment = 0x2C;  // u16: segment of the environment block
inline constexpr u16 kPspTailLength = 0x80;          // u8: command tail length, CR not counted
inline constexpr u16 kPspTailText = 0x81;            // the command tail, closed by CR

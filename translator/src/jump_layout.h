// The 8086 has only short conditional jumps (-128 to +127 bytes).  A
// conditional jump whose target may lie farther becomes the opposite
// condition over a near JMP.
#pragma once

#include "x86_line.h"

namespace translator {

// No 8086 instruction the translator writes is longer than this.
inline constexpr int kLongestInstruction = 6;

// Writes every conditional jump of `lines` as NASM text, short where the
// target is surely within reach.
void LayOutJumps(X86Lines& lines);

}  // namespace translator

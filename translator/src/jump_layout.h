// The 8086 has only short conditional jumps (-128 to +127 bytes).  A
// conditional jump whose target may lie farther becomes the opposite
// condition over a near JMP.
#pragma once

#include <string>

#include "x86_line.h"

namespace translator {

// No 8086 instruction the translator writes is longer than this.
inline constexpr int kLongestInstruction = 6;

// The most bytes one line of NASM text can take: an instruction as its
// operands allow, a global or extern none, data and section changes too
// many (64 KiB) for a short jump to cross.
int MostBytes(const std::string& text);

// Writes every conditional jump of `lines` as NASM text, short where the
// target is surely within reach: each instruction counted at the most bytes
// its operands allow.
void LayOutJumps(X86Lines& lines);

}  // namespace translator

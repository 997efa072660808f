// Real-mode 8086 instructions as the clock table sees them: the form, the
// operand width, the sizes that the 80286 and 80386 "+m" counts use, and
// where control goes. Decodes the subset that the resident handlers and
// the reference sequences use; anything else is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "clock_table.h"

namespace velotar::bench {

struct Instruction {
    Form form = Form::Cli;     // for Jcc: JccNotTaken; the cost decides
    bool conditional = false;  // Jcc
    bool wordOperand = false;
    uint8_t segmentPrefixes = 0;
    uint8_t effectiveAddress = 0;  // 8086 family EA clocks of a memory operand
    uint8_t length = 0;            // bytes, prefixes included
    uint8_t components = 0;        // 80386: prefixes, opcode, ModRM, displacement, immediate
    bool portAccess = false;       // IN or OUT
    bool leavesSequence = false;   // INT, IRET, far JMP or CALL: the next instruction is someone else's
};

// The instruction at the start of `bytes`, or nothing when it is not one
// the clock table covers.
std::optional<Instruction> Decode(std::span<const uint8_t> bytes);

}  // namespace velotar::bench

// The clocks and microseconds of an executed instruction sequence on each
// processor class, from the clock table.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "clock_table.h"
#include "instruction.h"

namespace velotar::bench {

// One executed instruction: whether its jump was taken, and the instruction
// executed after it when that belongs to the same sequence (the "+m" of a
// transfer of control counts its size; an instruction outside the sequence,
// the target of INT, IRET or a far JMP or CALL, counts as 1).
struct Step {
    Instruction insn;
    bool taken = false;
    std::optional<Instruction> next;
};
using Sequence = std::vector<Step>;

unsigned ClocksOf(const Step& step, Processor p);

struct Cost {
    unsigned clocks = 0;
    unsigned portAccesses = 0;
    double microseconds = 0;  // clocks at the class's frequency, plus the bus time of every port access
};
Cost CostOf(std::span<const Step> sequence, Processor p);

// A sequence written out in order (assembled bytes): every conditional jump
// falls through, every other instruction is followed by the next one.
Sequence StraightLine(std::span<const uint8_t> bytes);

}  // namespace velotar::bench

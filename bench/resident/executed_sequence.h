// The instruction sequence a pcsim machine executed in one code segment,
// from its instruction trace, ready for the clock table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clock_cost.h"
#include "pcsim/machine.h"

namespace velotar::bench {

// The instructions the machine ran in `segment` with instruction counts in
// [from, to), in order. A conditional jump counts as taken when the next
// instruction executed is not the one behind it. Throws on an instruction
// the clock table does not cover.
Sequence ExecutedIn(const pcsim::Machine& machine, uint16_t segment, uint64_t from, uint64_t to);

// Lets the machine idle `step` instructions at a time until the watched
// vector's `number`th call (from 1) has returned; returns that call.
const pcsim::HandlerCall& ReturnedCall(pcsim::Machine& machine, const pcsim::HandlerWatch& watch, size_t number,
                                       uint64_t step);

}  // namespace velotar::bench

// The deepest stack use of one run of a DOS program of ours: DOS gives each
// program only its image, .bss and the stack its linker script sizes, so
// the deepest use of every way through the program, plus room for the
// hardware interrupt handlers of DOS and other programs that run on the same
// stack, must fit into it.
#pragma once

#include <cstdint>

#include "pcsim/machine.h"
#include "harness/build_outputs.h"
#include "harness/velotar_map.h"
#include "harness/velotar_start.h"

namespace velotar::test {

// Room for the hardware interrupt handlers of DOS, the BIOS and other
// programs that may run on the program's stack while it runs.
inline constexpr std::uint16_t kInterruptMargin = 512;

// The stack as the program's linker map places it: __stack_bottom to
// __stack_top.
struct StackArea {
    std::uint16_t bottom = 0;
    std::uint16_t top = 0;
    std::uint16_t bytes() const { return static_cast<std::uint16_t>(top - bottom); }
};
StackArea StackOf(const VelotarMap& map);

struct StackUse {
    VelotarOutcome outcome;
    StackArea area;
    std::uint16_t depth = 0;  // bytes below the top that the run wrote
};

// Runs the start once with the stack of the program `map` describes filled
// with a pattern at entry, and measures how far down the run wrote. The
// start's own atEntry, if any, is replaced.
StackUse MeasureStackUse(pcsim::Machine& machine, VelotarStart start, const VelotarMap& map);

}  // namespace velotar::test

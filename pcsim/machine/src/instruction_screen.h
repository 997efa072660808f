// The instruction screen: what an 8086 or a 286 lacks.  libx86emu executes
// the 486 instruction set whatever the processor kind; before each
// instruction the stepping loop asks here whether the chosen kind has it.
#pragma once

#include <cstdint>

#include "pcsim/memory.h"
#include "pcsim/types.h"

namespace pcsim {

// The name of the instruction form at linear address `at` that `cpu` does
// not have (its prefixes included), or nullptr when it has them all.  The
// 386 has everything libx86emu runs.
const char* missingInstruction(CpuKind cpu, const Memory& mem, uint32_t at);

// "the 8086", "the 80286", "the 80386".
const char* processorName(CpuKind cpu);

}  // namespace pcsim

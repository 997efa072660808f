// The instructions the processor executed, in order, while a trace is on:
// where each one lay and the instruction count at which it ran.  For
// tools that cost a handler instruction by instruction; the bytes are read
// from memory at `where`.
#pragma once

#include <cstdint>
#include <vector>

#include "pcsim/types.h"

namespace pcsim {

struct ExecutedInstruction {
    uint64_t at = 0;  // Machine::instructions() before it ran
    FarPtr where{};   // CS:IP
};

}  // namespace pcsim

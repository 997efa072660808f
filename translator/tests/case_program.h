// Runs one case of a case program (case_runner.asm linked with a table of
// cases) in pcsim, as an 8086 that traps every newer instruction.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "case_inputs.h"

namespace cases {

struct CaseRun {
    bool completed = false;  // every input gave a result and the kept registers held
    std::string failure;     // otherwise, what went wrong
    std::vector<uint32_t> results;
};

CaseRun RunCase(std::vector<uint8_t> program, uint16_t index, const std::vector<Inputs>& inputs);

std::vector<uint8_t> ReadProgram(const std::string& path);

}  // namespace cases

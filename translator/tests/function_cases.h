// The translator's test table: small C++ functions compiled twice, by the
// host compiler into the test and through clang --target=msp430 and the
// translator into an 8086 program, then compared on many inputs.
#pragma once

#include <stdint.h>

// Every case takes four 16-bit inputs and gives a 32-bit result.
using CaseFunction = uint32_t (*)(uint16_t a, uint16_t b, uint16_t c, uint16_t d);

struct FunctionCase {
    const char* name;
    CaseFunction run;
};

// case_runner.asm reads the table as the MSP430 lays it out.
#if defined(__MSP430__)
static_assert(sizeof(FunctionCase) == 4 && __builtin_offsetof(FunctionCase, run) == 2,
              "case_runner.asm: FUNCTION_CASE_BYTES and RUN_OFFSET");
#endif

extern "C" const FunctionCase kFunctionCases[];
extern "C" const uint16_t kFunctionCaseCount;

// Every case of function_cases.cpp gives the same results on the host and
// translated for the 8086, on edge values and many pseudo-random inputs;
// pcsim runs the translation as an 8086 that traps any newer instruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_program.h"
#include "function_cases.h"

namespace {

class TranslatedFunction : public ::testing::TestWithParam<size_t> {};

TEST_P(TranslatedFunction, GivesTheHostsResults)
{
    const size_t index = GetParam();
    const FunctionCase& c = kFunctionCases[index];
    const std::vector<cases::Inputs> inputs = cases::InputsFor(index);

    const std::vector<uint8_t> image = cases::ReadProgram(CASES_COM);
    ASSERT_GT(image.size(), 0u) << "no " << CASES_COM;
    const cases::CaseRun r = cases::RunCase(image, static_cast<uint16_t>(index), inputs);
    ASSERT_TRUE(r.completed) << r.failure;

    int mismatches = 0;
    for (size_t i = 0; i < inputs.size() && mismatches < 8; ++i) {
        const cases::Inputs& in = inputs[i];
        const uint32_t expected = c.run(in.a, in.b, in.c, in.d);
        if (r.results[i] != expected) {
            ++mismatches;
            ADD_FAILURE() << c.name << "(" << std::hex << in.a << ", " << in.b << ", " << in.c << ", " << in.d
                          << "): host " << expected << ", 8086 " << r.results[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TranslatedFunction, ::testing::Range<size_t>(0, kFunctionCaseCount),
                         [](const auto& info) { return std::string(kFunctionCases[info.param].name); });

}  // namespace

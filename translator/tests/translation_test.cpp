// Every case of function_cases.cpp gives the same results on the host and
// translated for the 8086, on edge values and many pseudo-random inputs;
// pcsim runs the translation as an 8086 that traps any newer instruction.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "function_cases.h"
#include "pcsim/machine.h"

namespace {

struct Inputs {
    uint16_t a, b, c, d;
};

// The values where carries, signs and byte boundaries change, in pairs,
// then pseudo-random ones.
std::vector<Inputs> InputsFor(size_t caseIndex)
{
    const uint16_t edges[] = {0,    1,    2,    3,    7,    9,     10,     15,     16,     31,     32,
                              0x61, 0x7A, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    std::mt19937 random(static_cast<unsigned>(1234 + caseIndex));
    auto any = [&] { return static_cast<uint16_t>(random()); };
    std::vector<Inputs> inputs;
    for (uint16_t x : edges) {
        for (uint16_t y : edges) {
            inputs.push_back({x, y, y, x});
        }
    }
    for (int i = 0; i < 300; ++i) {
        inputs.push_back({any(), any(), any(), any()});
    }
    for (int i = 0; i < 100; ++i) {
        inputs.push_back({static_cast<uint16_t>(any() & 0xFF), static_cast<uint16_t>(any() & 0x1F), any(),
                          static_cast<uint16_t>(any() & 3)});
    }
    return inputs;
}

std::vector<uint8_t> CasesProgram()
{
    std::ifstream in(CASES_COM, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void AppendWord(std::vector<uint8_t>& bytes, uint16_t w)
{
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
}

class TranslatedFunction : public ::testing::TestWithParam<size_t> {};

TEST_P(TranslatedFunction, GivesTheHostsResults)
{
    const size_t index = GetParam();
    const FunctionCase& c = kFunctionCases[index];
    const std::vector<Inputs> inputs = InputsFor(index);

    std::vector<uint8_t> image = CasesProgram();
    ASSERT_GT(image.size(), 0u) << "no " << CASES_COM;
    AppendWord(image, static_cast<uint16_t>(index));
    AppendWord(image, static_cast<uint16_t>(inputs.size()));
    for (const auto& in : inputs) {
        for (uint16_t w : {in.a, in.b, in.c, in.d}) AppendWord(image, w);
    }
    pcsim::MachineConfig config;
    config.cpu = pcsim::CpuKind::i8086;
    pcsim::Machine machine(config);
    pcsim::RunOptions run;
    run.program = "CASES.COM";
    run.image = image;
    run.budget = 200'000'000;
    const pcsim::RunResult r = machine.run(run);
    ASSERT_EQ(r.ending, pcsim::Ending::Exit) << r.describe();
    ASSERT_EQ(r.exitCode, 0) << "a register the MSP430 convention keeps was changed";
    ASSERT_EQ(r.console.size(), inputs.size() * 4);

    int mismatches = 0;
    for (size_t i = 0; i < inputs.size() && mismatches < 8; ++i) {
        const Inputs& in = inputs[i];
        const uint32_t expected = c.run(in.a, in.b, in.c, in.d);
        uint32_t actual = 0;
        for (int k = 3; k >= 0; --k)
            actual = actual << 8 | static_cast<uint8_t>(r.console[i * 4 + static_cast<size_t>(k)]);
        if (actual != expected) {
            ++mismatches;
            ADD_FAILURE() << c.name << "(" << std::hex << in.a << ", " << in.b << ", " << in.c << ", " << in.d
                          << "): host " << expected << ", 8086 " << actual;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TranslatedFunction, ::testing::Range<size_t>(0, kFunctionCaseCount),
                         [](const auto& info) { return std::string(kFunctionCases[info.param].name); });

}  // namespace

#include "case_program.h"

#include <fstream>
#include <iterator>

#include "pcsim/machine.h"

namespace cases {

namespace {

void AppendWord(std::vector<uint8_t>& bytes, uint16_t w)
{
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
}

}  // namespace

std::vector<uint8_t> ReadProgram(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CaseRun RunCase(std::vector<uint8_t> image, uint16_t index, const std::vector<Inputs>& inputs)
{
    CaseRun run;
    // The inputs follow the image: case index, count, four words each.
    AppendWord(image, index);
    AppendWord(image, static_cast<uint16_t>(inputs.size()));
    for (const auto& in : inputs) {
        for (uint16_t w : {in.a, in.b, in.c, in.d}) AppendWord(image, w);
    }
    pcsim::MachineConfig config;
    config.cpu = pcsim::CpuKind::i8086;
    pcsim::Machine machine(config);
    pcsim::RunOptions options;
    options.program = "CASES.COM";
    options.image = image;
    options.budget = 200'000'000;
    const pcsim::RunResult r = machine.run(options);
    for (size_t i = 0; i + 4 <= r.console.size(); i += 4) {
        uint32_t value = 0;
        for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<uint8_t>(r.console[i + static_cast<size_t>(k)]);
        run.results.push_back(value);
    }
    if (r.ending != pcsim::Ending::Exit) {
        run.failure = r.describe();
    } else if (r.exitCode != 0) {
        run.failure = "a register the MSP430 convention keeps was changed";
    } else if (run.results.size() != inputs.size()) {
        run.failure = "the program gave " + std::to_string(run.results.size()) + " results for " +
                      std::to_string(inputs.size()) + " inputs";
    } else {
        run.completed = true;
    }
    return run;
}

}  // namespace cases

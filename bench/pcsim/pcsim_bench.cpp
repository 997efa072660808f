// Prints how fast pcsim runs on this host: instructions per second of the
// idle loop (timer on) and of a program's own code, and the wall time of
// one full run of a program from load to its end (VELOTAR.EXE /I5 /I4
// unless the command line names another program and tail).
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "pcsim/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void idleRate()
{
    pcsim::MachineConfig c;
    c.timerPeriod = 20000;
    pcsim::Machine m(c);
    auto t = Clock::now();
    auto r = m.idle(20'000'000);
    double ms = millisecondsSince(t);
    std::printf("idle loop with timer:   %6.1f M instructions/s (%llu instructions, %.1f ms)\n",
                double(r.instructions) / ms / 1000.0, static_cast<unsigned long long>(r.instructions), ms);
}

void programRuns(const std::filesystem::path& program, const std::string& tail)
{
    const int runs = 200;
    double total = 0, best = 1e9;
    uint64_t instructions = 0;
    for (int i = 0; i < runs; ++i) {
        pcsim::Machine m;
        auto t = Clock::now();
        auto r = m.run(program, tail);
        double ms = millisecondsSince(t);
        if (r.ending == pcsim::Ending::LoadFailed || r.ending == pcsim::Ending::BudgetExhausted) {
            std::printf("cannot run %s: %s\n", program.string().c_str(), r.describe().c_str());
            return;
        }
        total += ms;
        best = std::min(best, ms);
        instructions = r.instructions;
    }
    std::printf("one run of %s %s: %.3f ms mean, %.3f ms best, %llu instructions (%.1f M instructions/s)\n",
                program.filename().string().c_str(), tail.c_str(), total / runs, best,
                static_cast<unsigned long long>(instructions), double(instructions) / (total / runs) / 1000.0);
    auto t = Clock::now();
    pcsim::Machine another;
    std::printf("machine construction:   %.3f ms\n", millisecondsSince(t));
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path program = argc > 1 ? argv[1] : PCSIM_BENCH_PROGRAM;
    std::string tail = argc > 2 ? argv[2] : PCSIM_BENCH_TAIL;
    idleRate();
    programRuns(program, tail);
    return 0;
}

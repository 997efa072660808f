// The current run: where it started, and how it ended once something ended
// it (a program's end, a fault, the budget, a wait for a key that cannot
// come).
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu.h"
#include "pcsim/run_result.h"

namespace pcsim {

class Console;

class RunControl {
public:
    RunControl(const Cpu& cpu, const Console& console) : cpu_(cpu), console_(console) {}

    // A new run of the program at `psp`.
    void start(uint16_t psp) {
        result = {};
        result.psp = psp;
    }
    // The run's instruction count and console output begin now.
    void begin();
    void finish(Ending e);
    bool stopped() const { return stopped_; }

    RunResult result;

private:
    const Cpu& cpu_;
    const Console& console_;
    uint64_t runStart_ = 0;
    size_t consoleStart_ = 0;
    bool stopped_ = false;
};

}  // namespace pcsim

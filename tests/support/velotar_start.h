// One start of the real VELOTAR.EXE in pcsim, as a test describes it: the
// command tail, the environment and the keys the user presses; and what the
// machine showed: the run's ending, the console bytes and every write the
// write guard caught. Header-only; a test target that uses it links
// pcsim_core.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pcsim/machine.h"

namespace velotar::test {

struct VelotarStart {
    std::string tail = {};                 // as typed after the program name
    bool exactTail = false;                // no blank put in front of the tail
    std::vector<std::string> environment = {};  // NAME=value strings, in order
    std::vector<pcsim::Key> keys = {};     // pressed whenever the program waits for a key
    std::uint64_t budget = pcsim::kDefaultBudget;
    // Called once the program is loaded, before its first instruction but
    // one, with its PSP segment: for what DOS would never set up itself (a
    // command tail length byte above 127, a patched environment).
    std::function<void(pcsim::Machine&, std::uint16_t psp)> atEntry = {};
};

struct VelotarOutcome {
    pcsim::RunResult result;
    std::vector<pcsim::GuardViolation> violations;  // writes outside the program's memory
    std::string violationReport;                    // the same, readable
    std::size_t keysLeft = 0;                       // scripted keys never pressed
};

// Runs exe once on machine with the write guard on (only this run's
// violations are reported). Memory, vectors and devices stay as the run left
// them, so the caller can inspect them afterwards.
inline VelotarOutcome StartVelotar(pcsim::Machine& machine, const std::string& exe, const VelotarStart& start)
{
    for (const pcsim::Key& key : start.keys) {
        machine.typeKey(key);
    }
    pcsim::WriteGuard& guard = machine.writeGuard();
    guard.clearViolations();
    guard.enable();

    pcsim::RunOptions options;
    options.program = exe;
    options.tail = start.tail;
    options.exactTail = start.exactTail;
    options.environment = start.environment;
    options.budget = start.budget;

    VelotarOutcome outcome;
    if (start.atEntry) {
        options.budget = 1;
        const pcsim::RunResult loaded = machine.run(options);
        if (loaded.ending != pcsim::Ending::BudgetExhausted) {
            outcome.result = loaded;
        } else {
            start.atEntry(machine, loaded.psp);
            outcome.result = machine.resume(start.budget);
            outcome.result.console = loaded.console + outcome.result.console;
            outcome.result.psp = loaded.psp;
        }
    } else {
        outcome.result = machine.run(options);
    }
    guard.disable();
    outcome.violations = guard.violations();
    outcome.violationReport = guard.report();
    outcome.keysLeft = machine.keysNotYetPressed();
    return outcome;
}

}  // namespace velotar::test

#include "harness/velotar_start.h"

#include <cstddef>

#include "resident/resident_block.h"
#include "harness/build_outputs.h"

namespace velotar::test {

namespace {

pcsim::RunOptions OptionsOf(const VelotarStart& start)
{
    pcsim::RunOptions options;
    options.program = start.image              ? std::filesystem::path("VELOTAR.EXE")
                      : !start.program.empty() ? start.program
                                               : VelotarExe();
    options.image = start.image;
    options.tail = start.tail;
    options.exactTail = start.exactTail;
    options.tailLengthByte = start.tailLengthByte;
    options.environment = start.environment;
    options.noEnvironment = start.noEnvironment;
    options.environmentBlock = start.environmentBlock;
    options.dosPath = start.dosPath;
    options.standardOutput = start.standardOutput;
    options.budget = start.budget;
    return options;
}

// The run itself; with `atEntry`, stopped after its first instruction for
// the caller's changes and resumed.
pcsim::RunResult Run(pcsim::Machine& machine, const VelotarStart& start)
{
    pcsim::RunOptions options = OptionsOf(start);
    if (!start.atEntry) {
        return machine.run(options);
    }
    options.budget = 1;
    const pcsim::RunResult loaded = machine.run(options);
    if (loaded.ending != pcsim::Ending::BudgetExhausted) {
        return loaded;
    }
    start.atEntry(machine, loaded.psp);
    pcsim::RunResult result = machine.resume(start.budget);
    result.console = loaded.console + result.console;
    result.redirected = loaded.redirected + result.redirected;
    result.psp = loaded.psp;
    return result;
}

}  // namespace

void AllowCopyRunTimeFields(pcsim::WriteGuard& guard, std::uint16_t psp)
{
    const std::uint32_t block = std::uint32_t(ImageSegment(psp)) << 4;
    const auto busy = [block](unsigned record) {
        return block + offsetof(ResidentBlock, vectors) + record * sizeof(VectorRecord) + offsetof(VectorRecord, busy);
    };
    guard.allowRange(block + offsetof(ResidentBlock, maskSnapshot), 2);
    guard.allowRange(busy(kTimerRecord), 1);
    guard.allowRange(busy(kHardwareRecord), 1);
    guard.allowRange(block + offsetof(ResidentBlock, passThrough), 1);
}

VelotarOutcome StartVelotar(pcsim::Machine& machine, const VelotarStart& start)
{
    for (const pcsim::Key& key : start.keys) {
        machine.typeKey(key);
    }
    pcsim::WriteGuard& guard = machine.writeGuard();
    guard.clearViolations();
    if (start.allow) {
        start.allow(guard);
    }
    if (start.guarded) {
        guard.enable();
    }

    VelotarOutcome outcome;
    outcome.result = Run(machine, start);
    guard.disable();
    outcome.violations = guard.violations();
    outcome.violationReport = guard.report();
    outcome.keysLeft = machine.keysNotYetPressed();
    return outcome;
}

}  // namespace velotar::test

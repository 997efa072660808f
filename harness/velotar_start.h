// The one way the pcsim suites start the real VELOTAR.EXE: a start as a test
// describes it (the command tail, the environment, the keys the user
// presses), run with the write guard on unless the start says otherwise, and
// what the machine showed: the run's ending, the console bytes and every
// write the guard caught outside the program's own memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pcsim/machine.h"

namespace velotar::test {

struct VelotarStart {
    std::string tail = {};                                      // as typed after the program name
    bool exactTail = false;                                     // no blank put in front of the tail
    std::optional<std::uint8_t> tailLengthByte = std::nullopt;  // PSP:80h instead of the tail's length
    std::vector<std::string> environment = {};                  // NAME=value strings, in order
    // What pcsim::RunOptions says of them: no environment block at all, a
    // block of exactly these bytes, the path behind the environment.
    bool noEnvironment = false;
    std::optional<std::vector<std::uint8_t>> environmentBlock = std::nullopt;
    std::string dosPath = {};
    // Where handle 1 leads: the console, or a redirection to NUL or a file.
    pcsim::StandardOutput standardOutput = pcsim::StandardOutput::Console;
    std::vector<pcsim::Key> keys = {};  // pressed whenever the program waits for a key
    std::uint64_t budget = pcsim::kDefaultBudget;
    // Called once the program is loaded, before its first instruction but
    // one, with its PSP segment: for what DOS would never set up itself (a
    // command tail length byte above 127, a patched environment).
    std::function<void(pcsim::Machine&, std::uint16_t psp)> atEntry = {};
    // The guard watches every start unless a test turns it off; `allow`
    // adds places the run may write besides its own memory (the run-time
    // fields of a copy installed before it).
    bool guarded = true;
    std::function<void(pcsim::WriteGuard&)> allow = {};
    // The bytes to load instead of the built file (a patched VELOTAR.EXE).
    std::optional<std::vector<std::uint8_t>> image = std::nullopt;
    // Another built program to start the same way (VELOCTL.EXE); empty:
    // VELOTAR.EXE.
    std::filesystem::path program = {};
};

struct VelotarOutcome {
    pcsim::RunResult result;
    std::vector<pcsim::GuardViolation> violations;  // writes outside the program's memory
    std::string violationReport;                    // the same, readable
    std::size_t keysLeft = 0;                       // scripted keys never pressed
};

// Lets the guard pass the bytes of the copy at `psp` that change while
// another program runs: its handlers' busy bytes (records 0 and 1) and mask
// snapshot, and passThrough, which Suspend and Resume set.
void AllowCopyRunTimeFields(pcsim::WriteGuard& guard, std::uint16_t psp);

// Runs VELOTAR.EXE once on `machine` (only this run's violations are
// reported). Memory, vectors and devices stay as the run left them, so the
// caller can inspect them afterwards.
VelotarOutcome StartVelotar(pcsim::Machine& machine, const VelotarStart& start);

}  // namespace velotar::test

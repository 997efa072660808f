// What the DOSBox scenarios share: the toolbox of this build, running a
// session named after the current test, and the program's texts as a user
// sees them in a redirected file.
#pragma once

#include "dosbox_session.h"
#include "support/expected_texts.h"

#include <string>
#include <vector>

namespace velotar::dosbox {

// The texts VELOTAR.EXE prints, shared with the pcsim suites.
using namespace velotar::expected;

// DOSBox, VELOTAR.EXE and the fixtures of this build. Fails the current test
// (and returns false) when DOSBox was not found at configure time.
bool ToolboxReady(Toolbox& toolbox);

// Runs the steps in a session named after the current test, in a fresh
// directory under the build tree.
SessionResult RunScenario(const Machine& machine, const std::vector<Step>& steps);

// The fixture's report: "IRQ 5: 4 calls for 4 interrupts\r\n".
std::string ListenerReport(int irq, int calls, int interrupts);

// What every start of VELOTAR writes first: 26 line feeds, the banner box and
// the notice line.
std::string StartOutput();

// The lines of a probe's output, without their CR LF.
std::vector<std::string> Lines(const std::string& output);

}  // namespace velotar::dosbox

// Runs a scenario and stops the test unless DOSBox ran the whole autoexec.
#define RUN_SCENARIO_OR_FAIL(result, machine, ...)                                                  \
    ::velotar::dosbox::SessionResult result = ::velotar::dosbox::RunScenario(machine, __VA_ARGS__); \
    ASSERT_TRUE(result.started) << "DOSBox could not be started\n" << result.Describe();            \
    ASSERT_TRUE(result.finished) << result.Describe() << result.dosboxLog

// What the DOSBox scenarios share: the toolbox of this build, running a
// session named after the current test, and the program's texts as a user
// sees them in a redirected file.
#pragma once

#include "dosbox_session.h"

#include <string>
#include <vector>

namespace velotar::dosbox {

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

// The installation report for a hardware and a software IRQ.
std::string InstallReport(int hardwareIrq, int softwareIrq);

// A message ended through the prompt: the text, CR LF, the prompt, and the
// prompt overwritten (CR and 29 blanks, no line end).
std::string Prompted(const std::string& message);

// A FatalMessage as PrintString writes it (without the "$").
std::string FatalText(int index);

extern const std::string kUsageText;
extern const std::string kSwitchErrorText;
extern const std::string kEnvironmentErrorText;
extern const std::string kTwoValidText;
extern const std::string kTwoDifferentText;
extern const std::string kRemovedText;
extern const std::string kLeftInMemoryText;

// The lines of a probe's output, without their CR LF.
std::vector<std::string> Lines(const std::string& output);

}  // namespace velotar::dosbox

// Runs a scenario and stops the test unless DOSBox ran the whole autoexec.
#define RUN_SCENARIO_OR_FAIL(result, machine, ...)                                          \
    ::velotar::dosbox::SessionResult result =                                              \
        ::velotar::dosbox::RunScenario(machine, __VA_ARGS__);                              \
    ASSERT_TRUE(result.started) << "DOSBox could not be started\n" << result.Describe();   \
    ASSERT_TRUE(result.finished) << result.Describe() << result.dosboxLog

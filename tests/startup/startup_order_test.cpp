// The order of StartUp's three tests (environment error, switch error, help)
// and what the flags of ZULCOMn variables carry into the rest of the run.
#include <gtest/gtest.h>

#include "startup/startup_run.h"

namespace startup_test {
namespace {

struct EndingText {
    const char* name;
    const char* tail;
    std::vector<std::string> environment;
    const std::string* message;  // the whole console is the start, this text and the prompt
};

void PrintTo(const EndingText& c, std::ostream* out)
{
    *out << c.name;
}

class StartUpEndsWithText : public testing::TestWithParam<EndingText> {};

TEST_P(StartUpEndsWithText, ShowsOnlyThatTextThenPromptsAndExitsWithZero)
{
    const EndingText& c = GetParam();
    pcsim::Machine machine;
    const pcsim::VectorTable vectorsBefore = machine.vectors();
    const auto outcome = StartWithKey(machine, c.tail, c.environment);
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.keysLeft, 0u) << "the prompt waits for exactly one key";
    EXPECT_EQ(outcome.result.console, ErrorExitConsole(*c.message));
    EXPECT_EQ(machine.vectors(), vectorsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpEndsWithText,
    testing::Values(EndingText{"EmptyTailIsHelp", "", {}, &kUsageText},
                    // Blanks are no empty tail: no help, so the installer finds no IRQ pair.
                    EndingText{"BlanksOnlyAreNoHelp", "   ", {}, &kMissingIrqText},
                    EndingText{"Help", "/?", {}, &kUsageText},
                    // A help request hides /D: nothing is removed.
                    EndingText{"HelpHidesRemoval", "/? /D", {}, &kUsageText},
                    EndingText{"HelpHidesInstallation", "/I5 /I4 /?", {}, &kUsageText},
                    // A switch error hides a help request, wherever the wrong switch is.
                    EndingText{"WrongSwitchBeforeHelp", "/X /?", {}, &kSwitchErrorText},
                    EndingText{"WrongSwitchAfterHelp", "/? /I99", {}, &kSwitchErrorText},
                    // An environment error ends the run before the command line is read.
                    EndingText{"EnvironmentErrorHidesHelp", "/?", {"ZULCOM1=/I99"}, &kEnvironmentErrorText},
                    EndingText{"EnvironmentErrorHidesSwitchError", "/X", {"ZULCOM2=/AXYZ"}, &kEnvironmentErrorText},
                    EndingText{"EnvironmentErrorHidesEmptyTail", "", {"ZULCOM8=/I1"}, &kEnvironmentErrorText},
                    // /? in a variable acts as on the command line, for every start.
                    EndingText{"HelpFromVariable", "/I5 /I4", {"ZULCOM3=/?"}, &kUsageText},
                    // ... but a wrong command line still wins over it.
                    EndingText{"SwitchErrorBeatsHelpFromVariable", "/I5 /Q", {"ZULCOM3=/?"}, &kSwitchErrorText}),
    [](const testing::TestParamInfo<EndingText>& info) { return std::string(info.param.name); });

// A variable's /D turns an installation request into a removal: with no copy
// installed that ends in FatalMessage 3 and exit code 3.
TEST(VariableFlags, RemoveFromVariableChoosesRemoval)
{
    pcsim::Machine machine;
    const auto outcome = Start(machine, {.tail = "/I5 /I4", .environment = {"ZULCOM1=/D"}});
    ExpectExit(outcome, 3);
    EXPECT_EQ(outcome.result.console, StartPrefix() + kFatalNotInstalled);
}

// A variable's /M closes the mouse interface without /M on the command line.
TEST(VariableFlags, MouseFromVariableHooksTheMouseVector)
{
    pcsim::MachineConfig config;
    config.mouseDriver = true;
    pcsim::Machine machine(config);
    const pcsim::FarPtr mouseDriver = machine.vector(0x33);
    const auto outcome = Start(machine, {.tail = "/I5 /I4", .environment = {"ZULCOM4=/M"}});
    EXPECT_EQ(outcome.result.ending, pcsim::Ending::KeepResident) << outcome.result.describe();
    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
    EXPECT_NE(machine.vector(0x33), mouseDriver);
    EXPECT_EQ(machine.vector(0x33).segment, outcome.result.psp + 0x10);
}

// A variable's IRQ switches are dropped after the environment pass: the
// installer sees no IRQ pair.
TEST(VariableFlags, IrqsFromVariableNeverReachTheInstaller)
{
    pcsim::Machine machine;
    const auto outcome = StartWithKey(machine, "/M", {"ZULCOM2=/I5 /I4"});
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.result.console, ErrorExitConsole(kMissingIrqText));
}

// With a copy installed, /D together with /? shows the usage text and leaves
// the copy where it is; /D alone then still finds it.
TEST(VariableFlags, HelpWithRemovalLeavesAnInstalledCopy)
{
    pcsim::Machine machine;
    const auto installed = Start(machine, {.tail = "/I5 /I4"});
    ASSERT_EQ(installed.result.ending, pcsim::Ending::KeepResident) << installed.result.describe();
    // The copy's handlers write their own block while the next runs go on.
    machine.writeGuard().allowOwner(installed.result.psp);
    const pcsim::VectorTable vectorsInstalled = machine.vectors();
    const auto chainInstalled = machine.memoryChain();

    const auto help = StartWithKey(machine, "/D /?");
    ExpectExit(help, 0);
    EXPECT_EQ(help.result.console, ErrorExitConsole(kUsageText));
    EXPECT_EQ(machine.vectors(), vectorsInstalled);
    EXPECT_EQ(machine.memoryChain(), chainInstalled);

    const auto removal = Start(machine, {.tail = "/D"});
    ExpectExit(removal, 0);
    EXPECT_EQ(removal.result.console, StartPrefix() + kRemovedText);
}

}  // namespace
}  // namespace startup_test

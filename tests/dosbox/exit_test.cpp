// Texts and exit codes as a batch file sees them: the whole redirected output
// of each start, byte for byte, and its errorlevel. Each expected-0 step
// follows one that left another errorlevel, so a code that is not set shows.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velotar::dosbox {
namespace {

using ::testing::ElementsAre;

struct Expectation {
    std::string output;
    int errorlevel;
};

TEST(ExitCodes, TextsAndErrorlevelsOfEveryOutcome)
{
    // The texts as transcribed here have the lengths the program states.
    ASSERT_EQ(kUsageText.size(), 758u);
    ASSERT_EQ(kSwitchErrorText.size(), 159u);
    ASSERT_EQ(kEnvironmentErrorText.size(), 128u);
    ASSERT_EQ(kMissingIrqText.size(), 58u);
    ASSERT_EQ(kRepeatedIrqText.size(), 62u);
    ASSERT_EQ(StartOutput().size(), 26u + 183u + 84u);

    Machine machine;
    machine.soundBlasterIrq = 10;
    const std::vector<Step> steps{
        Plain("KEYFEED"),
        Captured("VELOTAR /D"),          // 1: nothing installed
        Captured("VELOTAR"),             // 2: empty command line: usage
        Captured("VELOTAR /D /X"),       // 3: switch error hides /D
        Captured("VELOTAR /I5"),         // 4
        Captured("VELOTAR /I4 /I4"),     // 5
        Captured("VELOTAR /I10 /I5"),    // 6: installed
        Captured("VELOTAR /I7 /I3"),     // 7: already installed
        Captured("VELOTAR /? /D"),       // 8: help hides /D
        Captured("PROBE F S"),           // 9
        Captured("VELOTAR /I10 /I5"),    // 10: already installed, also when suspended
        Plain("SET ZULCOM2=/AXYZ"),      // 11
        Captured("VELOTAR /?"),          // 12: the variable's error comes first
        Plain("SET ZULCOM2="),           // 13
        Captured("VELOTAR /i7 /i3 /d"),  // 14: removed (lower case; its own pair plays no part)
        Captured("VELOTAR /D"),          // 15: nothing left to remove
        Captured("PROBE F"),             // 16
    };
    RUN_SCENARIO_OR_FAIL(result, machine, steps);

    const std::string start = StartOutput();
    const std::vector<std::pair<std::size_t, Expectation>> expected{
        {1, {start + FatalText(3), 3}},
        {2, {start + Prompted(kUsageText), 0}},
        {3, {start + Prompted(kSwitchErrorText), 0}},
        {4, {start + Prompted(kMissingIrqText), 0}},
        {5, {start + Prompted(kRepeatedIrqText), 0}},
        {6, {start + InstallReport(10, 5), 0}},
        {7, {start + FatalText(1), 1}},
        {8, {start + Prompted(kUsageText), 0}},
        {10, {start + FatalText(1), 1}},
        {12, {start + Prompted(kEnvironmentErrorText), 0}},
        {14, {start + kRemovedText, 0}},
        {15, {start + FatalText(3), 3}},
    };
    for (const auto& [index, expectation] : expected) {
        EXPECT_EQ(result[index].output, expectation.output) << "step " << index << "\n" << result.Describe();
        EXPECT_EQ(result[index].errorlevel, expectation.errorlevel) << "step " << index << "\n" << result.Describe();
    }
    EXPECT_THAT(Lines(result[9].output), ElementsAre("VELOTAR ID=C0", "SUSPEND AX=C004")) << result.Describe();
    EXPECT_THAT(Lines(result[16].output), ElementsAre("VELOTAR ID=NONE")) << result.Describe();
}

// Without KEYFEED nobody answers a prompt. With the output on NUL or in a
// file the prompt goes by without a key and the next step runs: the wrong
// line of AUTOEXEC.BAT's usual form, a conflict message on the way to an
// installation; the file holds the bytes the screen would show, and the
// errorlevel is 0 as after a key.
TEST(ExitCodes, APromptOnNulOrInAFileDoesNotWait)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("VELOTAR /I10 /X > NUL"), Captured("VELOTAR /D"),  // 1: it returned
                          Captured("VELOTAR /I10 /X"),                             // 2: into a file
                          Plain("VELOTAR /0 /A2E0 /I10 /I5 > NUL"), Captured("PROBE F"), Captured("VELOTAR /D")});
    EXPECT_EQ(result[1].output, StartOutput() + FatalText(3)) << result.Describe();
    EXPECT_EQ(result[1].errorlevel, 3) << result.Describe();
    EXPECT_EQ(result[2].output, StartOutput() + Prompted(kSwitchErrorText)) << result.Describe();
    EXPECT_EQ(result[2].errorlevel, 0) << result.Describe();
    EXPECT_THAT(Lines(result[4].output), ElementsAre("VELOTAR ID=C0")) << result.Describe();
    EXPECT_EQ(result[5].output, StartOutput() + kRemovedText) << result.Describe();
}

// Under DOS 1 (DOSBox's VER SET 1 0) the program says so and ends through
// the program segment prefix, before any other output and without touching
// a vector; under DOS 2.0 it installs.
TEST(ExitCodes, DosOneIsRefusedDosTwoIsEnough)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Captured("PROBE V08 V1B V23 V2F V72"), Plain("VER SET 1 0"),
                          Captured("VELOTAR /I10 /I5"), Plain("VER SET 2 0"), Captured("PROBE V08 V1B V23 V2F V72 F"),
                          Captured("VELOTAR /I10 /I5"), Captured("VELOTAR /D")});
    EXPECT_EQ(result[3].output, FatalText(0)) << result.Describe();
    std::vector<std::string> unchanged = Lines(result[1].output);
    unchanged.push_back("VELOTAR ID=NONE");
    EXPECT_EQ(Lines(result[5].output), unchanged) << result.Describe();
    EXPECT_EQ(result[6].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_EQ(result[7].output, StartOutput() + kRemovedText) << result.Describe();
}

// MUXHOG claims multiplex identifiers with a text that begins like
// Velotar's own: Velotar passes over them, and with every one from C0h to
// FFh taken it refuses to install (2); /D then finds nothing (3).
TEST(ExitCodes, ForeignMultiplexIdentifiersAreSkippedAndAFullChainRefused)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Plain("MUXHOG C0 C0"), Captured("VELOTAR /I10 /I5"), Captured("PROBE F Q"),
                          Captured("SBLISTEN 5 3"), Plain("PROBE T2"), Captured("VELOTAR /D"), Plain("MUXHOG C1 FF"),
                          Captured("VELOTAR /I10 /I5"),                   // 8
                          Captured("PROBE F"), Captured("VELOTAR /D")});  // 10
    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_THAT(Lines(result[3].output), ElementsAre("VELOTAR ID=C1", "QUERY AX=C1FF BX=5A00 CX=1234 DX=0A05"))
        << result.Describe();
    EXPECT_EQ(result[4].output, ListenerReport(5, 3, 3)) << result.Describe();
    EXPECT_EQ(result[6].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_EQ(result[6].errorlevel, 0) << result.Describe();

    EXPECT_EQ(result[8].output, StartOutput() + FatalText(2)) << result.Describe();
    EXPECT_EQ(result[8].errorlevel, 2) << result.Describe();
    EXPECT_THAT(Lines(result[9].output), ElementsAre("VELOTAR ID=NONE")) << result.Describe();
    EXPECT_EQ(result[10].output, StartOutput() + FatalText(3)) << result.Describe();
    EXPECT_EQ(result[10].errorlevel, 3) << result.Describe();
}

}  // namespace
}  // namespace velotar::dosbox

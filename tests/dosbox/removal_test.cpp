// Removal when another program has hooked a vector since, and the memory
// left behind by a clean removal.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velotar::dosbox {
namespace {

using ::testing::ElementsAre;

// SBLISTEN R holds line 10's vector before Velotar is installed; TIMERHK
// hooks the timer after it. /D can only stop the copy: it stays in memory,
// every vector as it was, COM1 is given back its registers, and the device's
// interrupts reach SBLISTEN R again through the stopped copy. No later search
// finds it.
TEST(Removal, AnotherProgramOnTheTimerLeavesTheCopyInMemoryStopped)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    machine.serialPorts = {{1, 4}};
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Plain("SBLISTEN 10 0 R"), Plain("PROBE O3F9=05 O3FC=0B"),
                          Captured("VELOTAR /I10 /I5 /1"), Plain("TIMERHK"),
                          Captured("PROBE V08 V72 V2F I3F9 I3FC"),  // 5
                          Captured("SBLISTEN 5 4"), Captured("PROBE C"),
                          Captured("VELOTAR /D"),  // 8
                          Captured("PROBE V08 V72 V2F I3F9 I3FC"), Captured("PROBE +10"),
                          Captured("SBLISTEN 5 4"),  // 11
                          Captured("PROBE C F"),
                          Captured("VELOTAR /D"),                              // 13
                          Captured("VELOTAR /I10 /I5"),                        // 14
                          Captured("SBLISTEN 5 3"), Captured("VELOTAR /D")});  // 16
    EXPECT_EQ(result[3].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    ASSERT_EQ(Lines(result[5].output).size(), 5u) << result.Describe();
    EXPECT_EQ(Lines(result[5].output)[3], "I3F9=00") << result.Describe();
    EXPECT_EQ(Lines(result[5].output)[4], "I3FC=03") << result.Describe();
    EXPECT_EQ(result[6].output, ListenerReport(5, 4, 4)) << result.Describe();
    // While the copy is active it never calls the previous handler.
    EXPECT_THAT(Lines(result[7].output), ElementsAre("COUNT=0")) << result.Describe();

    EXPECT_EQ(result[8].output, StartOutput() + kLeftInMemoryText) << result.Describe();
    EXPECT_EQ(result[8].errorlevel, 0) << result.Describe();
    // Every vector as it was; COM1 restored all the same.
    std::vector<std::string> expectedAfter = Lines(result[5].output);
    expectedAfter[3] = "I3F9=05";
    expectedAfter[4] = "I3FC=0B";
    EXPECT_EQ(Lines(result[9].output), expectedAfter) << result.Describe();

    // The stopped copy no longer follows the masks: line 10 is opened by
    // hand. Its interrupts miss the IRQ 5 routine and reach SBLISTEN R, the
    // handler that was on the vector before the installation.
    EXPECT_EQ(result[11].output, ListenerReport(5, 0, 4)) << result.Describe();
    EXPECT_THAT(Lines(result[12].output), ElementsAre("COUNT=4", "VELOTAR ID=NONE")) << result.Describe();

    EXPECT_EQ(result[13].output, StartOutput() + FatalText(3)) << result.Describe();
    EXPECT_EQ(result[13].errorlevel, 3) << result.Describe();

    // A new copy installs over the stopped one and, being on top of every
    // vector it hooked, can be removed.
    EXPECT_EQ(result[14].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_EQ(result[14].errorlevel, 0) << result.Describe();
    EXPECT_EQ(result[15].output, ListenerReport(5, 3, 3)) << result.Describe();
    EXPECT_EQ(result[16].output, StartOutput() + kRemovedText) << result.Describe();
}

// The largest free block after /D is the one before the installation, with
// every option that makes the copy hook or touch more (COM1, /M).
TEST(Removal, FreeMemoryAfterRemovalEqualsFreeMemoryBefore)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    machine.serialPorts = {{1, 4}};
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Captured("PROBE L"), Captured("VELOTAR /I10 /I5 /1 /M"),
                          Captured("PROBE L"), Captured("VELOTAR /D"), Captured("PROBE L")});
    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_EQ(result[4].output, StartOutput() + kRemovedText) << result.Describe();
    ASSERT_EQ(Lines(result[1].output).size(), 1u) << result.Describe();
    const std::string before = Lines(result[1].output)[0];
    EXPECT_NE(Lines(result[3].output).at(0), before) << result.Describe();
    EXPECT_EQ(Lines(result[5].output).at(0), before) << result.Describe();
}

}  // namespace
}  // namespace velotar::dosbox

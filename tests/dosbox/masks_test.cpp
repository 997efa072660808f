// The device line's mask follows the software line's within a tick, and the
// multiplex interface's Suspend and Resume stop and restart the redirection.
// PROBE plays the software's foreground, masking and unmasking line 5.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velotar::dosbox {
namespace {

using ::testing::ElementsAre;

Machine SoundBlasterOn10()
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    return machine;
}

TEST(Masks, DeviceLineFollowsTheSoftwareLineWithinOneTick)
{
    RUN_SCENARIO_OR_FAIL(result, SoundBlasterOn10(),
                         {Plain("KEYFEED"), Captured("PROBE +10 T1 B10 -10 B10"), Captured("VELOTAR /I10 /I5"),
                          // Line 5 is masked (nobody listens yet): line 10, opened
                          // by hand, is masked again at the next tick.
                          Captured("PROBE B5 +10 T1 B10 +5 T1 B10 T2 B10 -5 T1 B10 B5"), Captured("VELOTAR /D"),
                          Captured("PROBE +10 T2 B10 -10")});
    // Without Velotar line 10 stays as it was set.
    EXPECT_THAT(Lines(result[1].output), ElementsAre("IRQ10 OPEN", "IRQ10 MASKED")) << result.Describe();
    EXPECT_EQ(result[2].errorlevel, 0) << result.Describe();
    EXPECT_THAT(Lines(result[3].output),
                ElementsAre("IRQ5 MASKED", "IRQ10 MASKED", "IRQ10 OPEN", "IRQ10 OPEN", "IRQ10 MASKED", "IRQ5 MASKED"))
        << result.Describe();
    EXPECT_EQ(result[4].output, StartOutput() + kRemovedText) << result.Describe();
    // Removed: nothing follows any more.
    EXPECT_THAT(Lines(result[5].output), ElementsAre("IRQ10 OPEN")) << result.Describe();
}

// SBLISTEN R on line 10 is the hardware vector's previous handler. While
// Velotar is suspended the device's interrupts go to it instead of the IRQ 5
// routine, and the masks are no longer followed; after Resume both come back.
TEST(Masks, SuspendAndResumeStopAndRestartTheRedirection)
{
    RUN_SCENARIO_OR_FAIL(
        result, SoundBlasterOn10(),
        {Plain("KEYFEED"), Plain("SBLISTEN 10 0 R"), Captured("VELOTAR /I10 /I5"), Captured("PROBE F Q S Q"),
         Captured("PROBE +10"), Captured("SBLISTEN 5 4"), Captured("PROBE T2 B10 C R Q"), Captured("PROBE T1 B10"),
         Captured("SBLISTEN 5 4"), Captured("PROBE C"), Captured("VELOTAR /D")});
    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    // QueryStatus: AL = FFh, BL = passThrough, DL = software IRQ, DH =
    // hardware IRQ; AH, BH and CX as the caller had them. Suspend keeps AL.
    EXPECT_THAT(Lines(result[3].output), ElementsAre("VELOTAR ID=C0", "QUERY AX=C0FF BX=5A00 CX=1234 DX=0A05",
                                                     "SUSPEND AX=C004", "QUERY AX=C0FF BX=5AFF CX=1234 DX=0A05"))
        << result.Describe();
    EXPECT_EQ(result[5].output, ListenerReport(5, 0, 4)) << result.Describe();
    EXPECT_THAT(Lines(result[6].output),
                ElementsAre("IRQ10 OPEN", "COUNT=4", "RESUME AX=C003", "QUERY AX=C0FF BX=5A00 CX=1234 DX=0A05"))
        << result.Describe();
    EXPECT_THAT(Lines(result[7].output), ElementsAre("IRQ10 MASKED")) << result.Describe();
    EXPECT_EQ(result[8].output, ListenerReport(5, 4, 4)) << result.Describe();
    EXPECT_THAT(Lines(result[9].output), ElementsAre("COUNT=4")) << result.Describe();
    EXPECT_EQ(result[10].output, StartOutput() + kRemovedText) << result.Describe();
}

}  // namespace
}  // namespace velotar::dosbox

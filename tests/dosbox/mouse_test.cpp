// /M closes the mouse driver's interface: DOSBox's own driver answers the
// reset (int 33h, AX = 0000h) with FFFFh; while the gate is closed the call
// comes back with AX = 0000h ("no driver"); after /D the driver answers again.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velotar::dosbox {
namespace {

using ::testing::ElementsAre;

TEST(Mouse, GateClosesTheDriverUntilRemoval)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"),
                          Captured("PROBE X V33"),
                          Captured("VELOTAR /I10 /I5 /M"),
                          Captured("PROBE X"),
                          Captured("PROBE S X"),
                          Captured("VELOTAR /D"),
                          Captured("PROBE X V33")});
    ASSERT_EQ(Lines(result[1].output).size(), 2u) << result.Describe();
    EXPECT_EQ(Lines(result[1].output)[0], "MOUSE AX=FFFF") << result.Describe();
    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_THAT(Lines(result[3].output), ElementsAre("MOUSE AX=0000")) << result.Describe();
    // Suspending the redirection does not open the gate.
    EXPECT_THAT(Lines(result[4].output), ElementsAre("SUSPEND AX=C004", "MOUSE AX=0000")) << result.Describe();
    EXPECT_EQ(result[5].output, StartOutput() + kRemovedText) << result.Describe();
    // The driver answers again, through the vector as it was before.
    EXPECT_EQ(result[6].output, result[1].output) << result.Describe();
}

TEST(Mouse, WithoutTheSwitchTheDriverStaysOpen)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Captured("VELOTAR /I10 /I5"), Captured("PROBE X"), Captured("VELOTAR /D")});
    EXPECT_EQ(result[1].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_THAT(Lines(result[2].output), ElementsAre("MOUSE AX=FFFF")) << result.Describe();
    EXPECT_EQ(result[3].output, StartOutput() + kRemovedText) << result.Describe();
}

}  // namespace
}  // namespace velotar::dosbox

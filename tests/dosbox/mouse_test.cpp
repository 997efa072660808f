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
                         {Plain("KEYFEED"), Captured("PROBE X V33"), Captured("VELOTAR /I10 /I5 /M"),
                          Captured("PROBE X"), Captured("PROBE S X"), Captured("VELOTAR /D"), Captured("PROBE X V33")});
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

// A ZULCOMn variable's /M and /D count like the command line's: /M closes
// the gate without /M on the command line, /D removes although the command
// line names a pair.
TEST(Mouse, SwitchesFromZulcomVariables)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Plain("SET ZULCOM1=/M"), Captured("VELOTAR /I10 /I5"),
                          Plain("SET ZULCOM1="), Captured("PROBE X"), Plain("SET ZULCOM3=/D"),
                          Captured("VELOTAR /I10 /I5"), Plain("SET ZULCOM3="), Captured("PROBE X F")});
    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_THAT(Lines(result[4].output), ElementsAre("MOUSE AX=0000")) << result.Describe();
    EXPECT_EQ(result[6].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_THAT(Lines(result[8].output), ElementsAre("MOUSE AX=FFFF", "VELOTAR ID=NONE")) << result.Describe();
}

// The road of one installation with /M: the timer, the hardware line's, the
// multiplex and the mouse vectors all lead into the one resident segment
// while installed, and back to what they were after /D.
TEST(Mouse, FourVectorsHookedIntoOneSegmentAndPutBack)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    machine.serialPorts = {{1, 4}};
    const std::string vectors = "PROBE V08 V72 V2F V33 V0D";
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Captured(vectors), Captured("VELOTAR /I10 /I5 /1 /M"), Captured(vectors),
                          Captured("VELOTAR /D"), Captured(vectors)});
    const std::vector<std::string> before = Lines(result[1].output);
    const std::vector<std::string> installed = Lines(result[3].output);
    ASSERT_EQ(before.size(), 5u) << result.Describe();
    ASSERT_EQ(installed.size(), 5u) << result.Describe();
    // "Vxx=ssss:oooo": the segment is characters 4-7.
    const std::string segment = installed[0].substr(4, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(installed[i], before[i]) << result.Describe();
        EXPECT_EQ(installed[i].substr(4, 4), segment) << installed[i] << "\n" << result.Describe();
    }
    // The software line's vector is the software's business.
    EXPECT_EQ(installed[4], before[4]) << result.Describe();
    EXPECT_EQ(result[4].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_EQ(Lines(result[5].output), before) << result.Describe();
}

}  // namespace
}  // namespace velotar::dosbox

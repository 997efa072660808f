// The fixtures against DOSBox alone, without Velotar: what the scenarios rely
// on when they read a count, a mask, a UART register or a fed key.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velotar::dosbox {
namespace {

using ::testing::ElementsAre;

// SBLISTEN on the Sound Blaster's own line counts every interrupt; on any
// other line none.
struct OwnLineCase {
    int soundBlasterIrq;
    int otherIrq;
};

void PrintTo(const OwnLineCase& c, std::ostream* out)
{
    *out << "Sound Blaster on IRQ " << c.soundBlasterIrq << ", other line " << c.otherIrq;
}

class ListenerOnOwnLine : public ::testing::TestWithParam<OwnLineCase> {};

TEST_P(ListenerOnOwnLine, CountsEveryInterruptOnTheCardsLineAndNoneElsewhere)
{
    const OwnLineCase c = GetParam();
    Machine machine;
    machine.soundBlasterIrq = c.soundBlasterIrq;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Captured("SBLISTEN " + std::to_string(c.soundBlasterIrq) + " 5"),
                          Captured("SBLISTEN " + std::to_string(c.otherIrq) + " 3"),
                          Captured("SBLISTEN " + std::to_string(c.soundBlasterIrq) + " 2")});
    EXPECT_EQ(result[0].output, ListenerReport(c.soundBlasterIrq, 5, 5)) << result.Describe();
    EXPECT_EQ(result[1].output, ListenerReport(c.otherIrq, 0, 3)) << result.Describe();
    // A line that got nothing leaves no interrupt pending behind it.
    EXPECT_EQ(result[2].output, ListenerReport(c.soundBlasterIrq, 2, 2)) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(Lines, ListenerOnOwnLine,
                         ::testing::Values(OwnLineCase{5, 10}, OwnLineCase{7, 5}, OwnLineCase{10, 5}),
                         [](const auto& info) {
                             return "Sb" + std::to_string(info.param.soundBlasterIrq) + "Other" +
                                    std::to_string(info.param.otherIrq);
                         });

// The probe's mask commands, UART access, mouse reset, empty search, the key
// feeder answering a blocking read after a stored key was read back, and the
// resident listener's counter.
TEST(Fixtures, ProbeSeesMasksUartMouseKeysAndTheResidentCounter)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    machine.serialPorts = {{1, 4}, {2, 3}};
    RUN_SCENARIO_OR_FAIL(
        result, machine,
        {Plain("KEYFEED"), Captured("PROBE +10 B10 -10 B10 O3F9=05 O3FC=0B I3F9 I3FC I2F9 F Q X C K"),
         Plain("SBLISTEN 10 0 R"), Captured("PROBE C D3 C B10"), Plain("TIMERHK"), Captured("PROBE T2 D2 C")});
    EXPECT_THAT(Lines(result[1].output),
                ElementsAre("IRQ10 OPEN", "IRQ10 MASKED", "I3F9=05", "I3FC=0B", "I2F9=00", "VELOTAR ID=NONE",
                            "QUERY NONE", "MOUSE AX=FFFF", "COUNT NONE", "KEYS STORE=00 READ=FFFF NEXT=1C0D"))
        << result.Describe();
    EXPECT_THAT(Lines(result[3].output), ElementsAre("COUNT=0", "RAISED 3", "COUNT=3", "IRQ10 OPEN"))
        << result.Describe();
    // With TIMERHK ahead of the BIOS on vector 08h the clock still ticks.
    EXPECT_THAT(Lines(result[5].output), ElementsAre("RAISED 2", "COUNT=5")) << result.Describe();
}

TEST(Fixtures, TimerHookTakesTheTimerVectorAndTheProbeReportsIt)
{
    Machine machine;
    RUN_SCENARIO_OR_FAIL(result, machine, {Captured("PROBE V08"), Plain("TIMERHK"), Captured("PROBE V08")});
    ASSERT_EQ(Lines(result[0].output).size(), 1u) << result.Describe();
    ASSERT_EQ(Lines(result[2].output).size(), 1u) << result.Describe();
    EXPECT_EQ(result[0].output.substr(0, 4), "V08=");
    EXPECT_NE(result[0].output, result[2].output) << result.Describe();
    // TIMERHK keeps its routine at offset 0106h of its segment.
    EXPECT_EQ(Lines(result[2].output)[0].substr(8), ":0106") << result.Describe();
}

// The errorlevel ladder reads the code a program ended with.
TEST(Fixtures, ErrorlevelLadderReadsExitCodes)
{
    Machine machine;
    RUN_SCENARIO_OR_FAIL(result, machine, {Captured("SBLISTEN"), Captured("PROBE"), Captured("SBLISTEN 99 1")});
    EXPECT_EQ(result[0].errorlevel, 4) << result.Describe();  // usage: exit code 9
    EXPECT_EQ(result[1].errorlevel, 0) << result.Describe();
    EXPECT_EQ(result[2].errorlevel, 4) << result.Describe();
    EXPECT_EQ(result[0].output, "usage: SBLISTEN irq count [R]\r\n");
}

}  // namespace
}  // namespace velotar::dosbox

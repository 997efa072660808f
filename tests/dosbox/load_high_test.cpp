// Loading high: DOSBox's usual set-up (umb=true, ems=true) has one 63 KB
// upper memory block, and `LH VELOTAR` must land there, redirect from there
// and give the block back at removal; without upper memory it loads low.
#include "scenario_support.h"

#include <gtest/gtest.h>

#include <string>

namespace velotar::dosbox {
namespace {

// The segment in "VELOTAR AT=ssss".
unsigned CopySegment(const std::string& line)
{
    const std::string prefix = "VELOTAR AT=";
    return line.rfind(prefix, 0) == 0 ? std::stoul(line.substr(prefix.size()), nullptr, 16) : 0;
}

TEST(LoadHigh, IntoTheUpperMemoryBlockAndBackAtRemoval)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"),
                          Captured("PROBE L U"),  // 1
                          Captured("LH VELOTAR /I10 /I5"),
                          Captured("PROBE L U A"),                          // 3
                          Captured("SBLISTEN 5 4"),                         // 4
                          Captured("VELOTAR /D"), Captured("PROBE L U A"),  // 6
                          Captured("LH VELOTAR /I10 /I5 /M"),               // 7
                          Captured("VELOCTL")});                            // 8
    const std::vector<std::string> before = Lines(result[1].output);
    ASSERT_EQ(before.size(), 2u) << result.Describe();
    ASSERT_NE(before[1], "UMB FREE=0000") << "DOSBox offers no upper memory\n" << result.Describe();

    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    const std::vector<std::string> installed = Lines(result[3].output);
    ASSERT_EQ(installed.size(), 3u) << result.Describe();
    EXPECT_EQ(installed[0], before[0]) << "conventional memory was taken\n" << result.Describe();
    EXPECT_NE(installed[1], before[1]) << "the upper memory block was not used\n" << result.Describe();
    EXPECT_GE(CopySegment(installed[2]), 0xA000u) << result.Describe();

    EXPECT_EQ(result[4].output, ListenerReport(5, 4, 4)) << result.Describe();
    EXPECT_EQ(result[5].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_EQ(Lines(result[6].output), (std::vector<std::string>{before[0], before[1], "VELOTAR AT NONE"}))
        << result.Describe();
    // Loaded high again, with DOSBox's own mouse driver closed: VELOCTL says
    // where the copy lies.
    EXPECT_EQ(result[7].errorlevel, 0) << result.Describe();
    EXPECT_NE(result[8].output.find("Mouse driver's interface: closed.\r\nMemory: PSP "), std::string::npos)
        << result.Describe();
    EXPECT_NE(result[8].output.find(" (in upper memory), 784 bytes.\r\n"), std::string::npos) << result.Describe();
}

// Another program on the timer after a copy in upper memory: the copy stays
// there stopped, the device reaches the previous handler, no search finds it.
TEST(LoadHigh, StoppedCopyStaysInUpperMemory)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Plain("SBLISTEN 10 0 R"),
                          Captured("LH VELOTAR /I10 /I5"),  // 2
                          Captured("PROBE A"), Plain("TIMERHK"),
                          Captured("VELOTAR /D"),  // 5
                          Captured("PROBE +10 F C"),
                          Captured("SBLISTEN 5 3"),  // 7
                          Captured("PROBE C")});
    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_GE(CopySegment(Lines(result[3].output).at(0)), 0xA000u) << result.Describe();
    EXPECT_EQ(result[5].output, StartOutput() + kLeftInMemoryText) << result.Describe();
    EXPECT_EQ(Lines(result[6].output), (std::vector<std::string>{"VELOTAR ID=NONE", "COUNT=0"})) << result.Describe();
    EXPECT_EQ(result[7].output, ListenerReport(5, 0, 3)) << result.Describe();
    EXPECT_EQ(Lines(result[8].output).at(0), "COUNT=3") << result.Describe();
}

// Without upper memory, LH loads the program low and it works as ever.
TEST(LoadHigh, WithoutUpperMemoryLoadsLow)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    machine.upperMemory = false;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Captured("PROBE L"),
                          Captured("LH VELOTAR /I10 /I5"),  // 2
                          Captured("PROBE A"),
                          Captured("SBLISTEN 5 4"),                       // 4
                          Captured("VELOTAR /D"), Captured("PROBE L")});  // 6
    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    const unsigned segment = CopySegment(Lines(result[3].output).at(0));
    EXPECT_GT(segment, 0u) << result.Describe();
    EXPECT_LT(segment, 0xA000u) << result.Describe();
    EXPECT_EQ(result[4].output, ListenerReport(5, 4, 4)) << result.Describe();
    EXPECT_EQ(result[5].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_EQ(result[6].output, result[1].output) << result.Describe();
}

}  // namespace
}  // namespace velotar::dosbox

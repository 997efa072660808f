// Installation and removal cycled many times: with the Sound Blaster
// interrupting about 1,000 times a second on IRQ 10, whose vector DOSBox
// leaves at 0000h:0000h, and with the output redirected to NUL, as
// AUTOEXEC.BAT files do.
#include "scenario_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velotar::dosbox {
namespace {

constexpr int kFireCycles = 50;
constexpr int kQuietCycles = 150;

int Count(const std::string& line)
{
    return line.rfind("COUNT=", 0) == 0 ? std::stoi(line.substr(6)) : -1;
}

// SBLISTEN R is the software on IRQ 5: it counts, reads 22Eh and sends its
// EOI. Line 10 is masked before each installation; the copy opens it, and
// every removal must mask it again before vector 72h is empty once more.
TEST(UnderFire, InstallAndRemoveWhileTheCardInterrupts)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    std::vector<Step> steps{Plain("KEYFEED"),
                            Plain("SBLISTEN 5 0 R"),
                            Captured("PROBE L V72 V08 V2F V0D B10"),  // 2
                            Captured("SBFIRE ON"),                    // 3
                            Captured("VELOTAR /I10 /I5 > NUL"),
                            Captured("PROBE T1 C T18 C"),  // 5: about a second of interrupts
                            Captured("VELOTAR /D > NUL")};
    const std::size_t firstCheck = steps.size();
    steps.push_back(Captured("PROBE B10"));
    for (int i = 1; i < kFireCycles; ++i) {
        steps.push_back(Plain("VELOTAR /I10 /I5 > NUL"));
        steps.push_back(Plain("PROBE T1"));
        steps.push_back(Plain("VELOTAR /D > NUL"));
        steps.push_back(Captured("PROBE B10"));
    }
    steps.push_back(Captured("SBFIRE OFF"));
    steps.push_back(Captured("PROBE L V72 V08 V2F V0D B10 C"));
    RUN_SCENARIO_OR_FAIL(result, machine, steps);

    const std::vector<std::string> before = Lines(result[2].output);
    ASSERT_EQ(before.size(), 6u) << result.Describe();
    ASSERT_EQ(before[1], "V72=0000:0000") << result.Describe();
    ASSERT_EQ(before[5], "IRQ10 MASKED") << result.Describe();
    EXPECT_EQ(result[3].errorlevel, 0) << result.Describe();

    // The card keeps the pace the scenario promises.
    const std::vector<std::string> rate = Lines(result[5].output);
    ASSERT_EQ(rate.size(), 2u) << result.Describe();
    const int perSecond = Count(rate[1]) - Count(rate[0]);
    EXPECT_GT(perSecond, 500) << result.Describe();
    EXPECT_LT(perSecond, 2000) << result.Describe();

    int checks = 0;
    for (std::size_t i = firstCheck; i < result.steps.size() - 2; ++i) {
        if (result.steps[i].captured) {
            EXPECT_EQ(result[i].output, "IRQ10 MASKED\r\n") << "after removal " << checks + 1 << "\n"
                                                            << result.Describe();
            ++checks;
        }
    }
    EXPECT_EQ(checks, kFireCycles);

    // Free memory and the vectors as they began; the routine kept counting.
    const std::vector<std::string> after = Lines(result.steps.back().output);
    ASSERT_EQ(after.size(), 7u) << result.Describe();
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 6), before) << result.Describe();
    EXPECT_GT(Count(after[6]), Count(rate[1])) << result.Describe();
}

// DOS keeps a resident program's handles open: without closing them, every
// installation with redirected output would hold a file table entry for
// good, and DOSBox's shell stops after about 121 of them.
TEST(UnderFire, ManyInstallationsWithOutputRedirectedToNul)
{
    Machine machine;
    std::vector<Step> steps{Plain("KEYFEED"), Captured("PROBE L V08 V2F")};
    for (int i = 0; i < kQuietCycles; ++i) {
        steps.push_back(Plain("VELOTAR /I10 /I5 > NUL"));
        steps.push_back(Plain("VELOTAR /D > NUL"));
    }
    steps.push_back(Captured("VELOTAR /I10 /I5"));
    steps.push_back(Captured("VELOTAR /D"));
    steps.push_back(Captured("PROBE L V08 V2F"));
    RUN_SCENARIO_OR_FAIL(result, machine, steps);

    const std::size_t last = result.steps.size() - 1;
    EXPECT_EQ(result[last - 2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_EQ(result[last - 1].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_EQ(result[last].output, result[1].output) << result.Describe();
}

}  // namespace
}  // namespace velotar::dosbox

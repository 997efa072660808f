// The main job: the Sound Blaster on one line, software listening on another.
// Without Velotar no interrupt reaches the software's routine; with it every
// one does; after /D none does again.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velotar::dosbox {
namespace {

constexpr int kInterrupts = 5;

struct Pair {
    int hardwareIrq;  // the Sound Blaster's line
    int softwareIrq;  // the line SBLISTEN listens on
};

void PrintTo(const Pair& pair, std::ostream* out)
{
    *out << "/I" << pair.hardwareIrq << " /I" << pair.softwareIrq;
}

class Redirection : public ::testing::TestWithParam<Pair> {};

TEST_P(Redirection, EveryInterruptReachesTheSoftwareOnlyWhileInstalled)
{
    const Pair pair = GetParam();
    const std::string hw = std::to_string(pair.hardwareIrq);
    const std::string sw = std::to_string(pair.softwareIrq);
    const std::string listen = "SBLISTEN " + sw + " " + std::to_string(kInterrupts);
    Machine machine;
    machine.soundBlasterIrq = pair.hardwareIrq;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Captured(listen), Captured("VELOTAR /I" + hw + " /I" + sw),
                          Captured(listen), Captured(listen),
                          // A tick for the mask follower to mask the device line
                          // along with the software's, which SBLISTEN masked on
                          // its way out, before removal puts the line's mask
                          // bit back (DOSBox has no handler on vector 72h).
                          Plain("PROBE T2"), Captured("VELOTAR /D"), Captured(listen)});

    EXPECT_EQ(result[1].output, ListenerReport(pair.softwareIrq, 0, kInterrupts)) << result.Describe();

    EXPECT_EQ(result[2].output, StartOutput() + InstallReport(pair.hardwareIrq, pair.softwareIrq)) << result.Describe();
    EXPECT_EQ(result[2].errorlevel, 0);

    // Twice in a row: the end-of-interrupt handshake leaves both controllers
    // ready for the next run.
    EXPECT_EQ(result[3].output, ListenerReport(pair.softwareIrq, kInterrupts, kInterrupts)) << result.Describe();
    EXPECT_EQ(result[4].output, ListenerReport(pair.softwareIrq, kInterrupts, kInterrupts)) << result.Describe();

    EXPECT_EQ(result[6].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_EQ(result[6].errorlevel, 0);

    EXPECT_EQ(result[7].output, ListenerReport(pair.softwareIrq, 0, kInterrupts)) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(Pairs, Redirection,
                         ::testing::Values(Pair{10, 5},  // secondary to primary: Velotar acknowledges both
                                           Pair{7, 5},   // both on the primary
                                           Pair{5, 10},  // primary to secondary: the software acknowledges both
                                           Pair{9, 3}),  // 9 XOR 3 has bit 3 set: across controllers
                         [](const auto& info) {
                             return "Irq" + std::to_string(info.param.hardwareIrq) + "ToIrq" +
                                    std::to_string(info.param.softwareIrq);
                         });

}  // namespace
}  // namespace velotar::dosbox

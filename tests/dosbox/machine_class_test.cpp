// DOSBox's machine types report their class through int 15h C0h: the
// PCjr and the Tandy (model bytes above FCh) have one interrupt controller,
// so /I10 is a switch error there, while lines 0-7 install as anywhere; the
// AT-class types accept line 10.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velotar::dosbox {
namespace {

struct MachineCase {
    const char* machineType;
    bool twoControllers;
};

void PrintTo(const MachineCase& c, std::ostream* out)
{
    *out << c.machineType;
}

class MachineClass : public ::testing::TestWithParam<MachineCase> {};

TEST_P(MachineClass, SecondaryLinesAreAcceptedOnlyWithTwoControllers)
{
    const MachineCase c = GetParam();
    Machine machine;
    machine.machineType = c.machineType;
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Plain("KEYFEED"), Captured("VELOTAR /D"), Captured("VELOTAR /I10 /I5"),
                          Captured("VELOTAR /D"), Captured("VELOTAR /I7 /I3"), Captured("VELOTAR /D")});
    if (c.twoControllers) {
        EXPECT_EQ(result[2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
        EXPECT_EQ(result[3].output, StartOutput() + kRemovedText) << result.Describe();
        EXPECT_EQ(result[3].errorlevel, 0) << result.Describe();
    } else {
        EXPECT_EQ(result[2].output, StartOutput() + Prompted(kSwitchErrorText)) << result.Describe();
        EXPECT_EQ(result[2].errorlevel, 0) << result.Describe();  // after the 3 of step 1
        EXPECT_EQ(result[3].output, StartOutput() + FatalText(3)) << result.Describe();
        EXPECT_EQ(result[3].errorlevel, 3) << result.Describe();
    }
    EXPECT_EQ(result[4].output, StartOutput() + InstallReport(7, 3)) << result.Describe();
    EXPECT_EQ(result[5].output, StartOutput() + kRemovedText) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(Types, MachineClass,
                         ::testing::Values(MachineCase{"pcjr", false}, MachineCase{"tandy", false},
                                           MachineCase{"ega", true}, MachineCase{"hercules", true}),
                         [](const auto& info) { return std::string(info.param.machineType); });

}  // namespace
}  // namespace velotar::dosbox

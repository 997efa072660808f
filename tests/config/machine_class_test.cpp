// The machine class from the BIOS configuration table, seen in what /I and
// /A accept: each row runs "/I9 /I2 /A3220", which one controller and two
// controllers split differently (IRQ 9 exists only with two, IRQ 2 is free
// only with one) and which works as /3 only with the Micro Channel table.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_state.h"
#include "velotar_probe.h"

namespace velotar::test {
namespace {

struct MachineRow {
    std::string name;
    pcsim::MachineConfig config;
    bool twoControllers;
    bool microChannel;
};

pcsim::MachineConfig WithModel(std::uint8_t model, std::uint8_t feature1)
{
    pcsim::MachineConfig config = IsaMachine();
    config.systemConfig.model = model;
    config.systemConfig.feature1 = feature1;
    return config;
}

std::vector<MachineRow> MachineRows()
{
    return {
        {"ModelFFIsOneController", WithModel(0xFF, 0x00), false, false},
        {"ModelFEIsOneController", WithModel(0xFE, 0x00), false, false},
        {"ModelFDIsOneController", WithModel(0xFD, 0x00), false, false},
        {"ModelFCIsTwoControllers", WithModel(0xFC, 0x70), true, false},
        {"ModelF8IsTwoControllers", WithModel(0xF8, 0x00), true, false},
        {"FeatureBit1IsMicroChannel", WithModel(0xF8, 0x02), true, true},
        {"FeatureBitsBesideBit1AreIsa", WithModel(0xFC, 0xFD), true, false},
        {"OneControllerMicroChannel", WithModel(0xFE, 0x02), false, true},
        {"NoConfigurationServiceIsAnAt", MachineWithoutConfigurationService(), true, false},
    };
}

class MachineClassTable : public ::testing::TestWithParam<MachineRow> {};

TEST_P(MachineClassTable, DecidesIrqsAndPortTable)
{
    const MachineRow& row = GetParam();
    VelotarProbe probe(row.config);
    pcsim::RunOptions options;
    options.tail = "/I9 /I2 /A3220";
    const ProbeRun run = probe.Run(options);
    SCOPED_TRACE("console:\n" + Printable(run.result.console) + "\n" + run.result.describe());

    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.view.machineClass.twoControllers, Flag(row.twoControllers));
    EXPECT_EQ(run.view.machineClass.busType, row.microChannel ? kBusMicroChannel : kBusIsa);

    // One of the two IRQs is always refused.
    EXPECT_EQ(run.outcome, Outcome::SwitchError);
    EXPECT_EQ(run.view.state.errorFlag, kFlagOn);
    EXPECT_EQ(run.view.state.hardwareIrq, row.twoControllers ? 9 : 2);
    EXPECT_EQ(run.view.state.softwareIrq, 0);

    if (row.microChannel) {
        EXPECT_EQ(run.view.state.firstPort, 3);
        EXPECT_EQ(run.view.state.portAddress, 0);
        EXPECT_EQ(run.view.microChannelTable, kMicroChannelTable);
    } else {
        EXPECT_EQ(run.view.state.firstPort, 0);
        EXPECT_EQ(run.view.state.portAddress, 0x3220);
        EXPECT_EQ(run.view.isaTable, TableWith(Bus::Isa, {{1, 0x3220}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MachineClassTable, ::testing::ValuesIn(MachineRows()),
                         [](const ::testing::TestParamInfo<MachineRow>& info) { return info.param.name; });

}  // namespace
}  // namespace velotar::test

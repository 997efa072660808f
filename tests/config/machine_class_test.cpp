// The machine class from the BIOS configuration table, seen in what /I and
// /A accept: each row runs "/I9 /I2 /A3220", which one controller and two
// controllers split differently (IRQ 9 exists only with two, IRQ 2 is free
// only with one) and which works as /3 only with the Micro Channel table.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_state.h"
#include "velotar_probe.h"

namespace velotar::test {
namespace {

// What a BIOS answers to int 15h AH=C0h beside the table: the status in AH
// and the carry flag.
struct ConfigurationReply {
    std::uint8_t status;
    bool carry;
};

struct MachineRow {
    std::string name;
    pcsim::MachineConfig config;
    bool twoControllers;
    bool microChannel;
    // When set, a filter on int 15h lets the BIOS fill ES:BX with its table
    // and then replaces AH and the carry flag with these.
    std::optional<ConfigurationReply> reply = std::nullopt;
};

// The filter, in pcsim's scaffold segment far above what the scaffold hands
// out:
//   cmp ah, 0C0h / jne chain / pushf / call far [cs:previous] / mov ah, status
//   push bp / mov bp, sp / or (or and) byte [bp+6] (the caller's flags) / pop bp
//   iret / chain: jmp far [cs:previous]
constexpr pcsim::FarPtr kConfigurationFilter{pcsim::layout::scaffoldSegment, 0xFE00};

void InstallConfigurationFilter(pcsim::Machine& machine, ConfigurationReply reply)
{
    const pcsim::FarPtr previous = machine.vector(0x15);
    const auto previousAt = static_cast<std::uint16_t>(kConfigurationFilter.offset + 27);
    const auto lo = static_cast<std::uint8_t>(previousAt);
    const auto hi = static_cast<std::uint8_t>(previousAt >> 8);
    const std::vector<std::uint8_t> carry = reply.carry ? std::vector<std::uint8_t>{0x80, 0x4E, 0x06, 0x01}
                                                        : std::vector<std::uint8_t>{0x80, 0x66, 0x06, 0xFE};
    std::vector<std::uint8_t> code = {0x80, 0xFC, 0xC0, 0x75, 0x11,         0x9C, 0x2E, 0xFF,
                                      0x1E, lo,   hi,   0xB4, reply.status, 0x55, 0x89, 0xE5};
    code.insert(code.end(), carry.begin(), carry.end());
    code.insert(code.end(), {0x5D, 0xCF, 0x2E, 0xFF, 0x2E, lo, hi});
    machine.writeBytes(kConfigurationFilter, code);
    machine.writeFarPtr({kConfigurationFilter.segment, previousAt}, previous);
    machine.setVector(0x15, kConfigurationFilter);
}

pcsim::MachineConfig WithModel(std::uint8_t model, std::uint8_t feature1)
{
    pcsim::MachineConfig config = IsaMachine();
    config.systemConfig.model = model;
    config.systemConfig.feature1 = feature1;
    return config;
}

pcsim::MachineConfig On(pcsim::CpuKind cpu, pcsim::MachineConfig config)
{
    config.cpu = cpu;
    return config;
}

// A machine the program should find to have one controller gets the board of
// one: the XT's, with its own processor and int 15h C0h reply kept.
pcsim::MachineConfig OnXtBoard(pcsim::MachineConfig config)
{
    config.board = pcsim::Board::Xt;
    return config;
}

std::vector<MachineRow> MachineRows()
{
    return {
        {"ModelFFIsOneController", OnXtBoard(WithModel(0xFF, 0x00)), false, false},
        {"ModelFEIsOneController", OnXtBoard(WithModel(0xFE, 0x00)), false, false},
        {"ModelFDIsOneController", OnXtBoard(WithModel(0xFD, 0x00)), false, false},
        {"ModelFCIsTwoControllers", WithModel(0xFC, 0x70), true, false},
        {"ModelFBIsOneController", OnXtBoard(WithModel(0xFB, 0x00)), false, false},
        {"ModelFAIsOneController", OnXtBoard(On(pcsim::CpuKind::i8086, WithModel(0xFA, 0x00))), false, false},
        {"ModelF9IsOneController", OnXtBoard(On(pcsim::CpuKind::i8086, WithModel(0xF9, 0x00))), false, false},
        {"ModelFEOnAn8086IsOneController", OnXtBoard(On(pcsim::CpuKind::i8086, WithModel(0xFE, 0x00))), false, false},
        {"ModelFCOnA286IsTwoControllers", On(pcsim::CpuKind::i286, WithModel(0xFC, 0x00)), true, false},
        {"ModelF8IsTwoControllers", WithModel(0xF8, 0x00), true, false},
        {"FeatureBit1IsMicroChannel", WithModel(0xF8, 0x02), true, true},
        {"FeatureBitsBesideBit1AreIsa", WithModel(0xFC, 0xFD), true, false},
        {"OneControllerMicroChannel", OnXtBoard(WithModel(0xFE, 0x02)), false, true},
        // Without the service the processor decides: older than the 286 is
        // a PC or XT, one controller; a 286 or later an AT, two.
        {"NoConfigurationServiceIsAnAt", MachineWithoutConfigurationService(), true, false},
        {"NoConfigurationServiceOnAn8086IsAPcOrXt",
         OnXtBoard(On(pcsim::CpuKind::i8086, MachineWithoutConfigurationService())), false, false},
        {"NoConfigurationServiceOnA286IsAnAt", On(pcsim::CpuKind::i286, MachineWithoutConfigurationService()), true,
         false},
        // A table of one controller and the Micro Channel bus behind ES:BX,
        // with each status that says the service is missing: the table is
        // not read. The first row shows that the filter's table is read when
        // the status says it is valid.
        {"FilteredValidReplyReadsTheTable", OnXtBoard(WithModel(0xFF, 0x02)), false, true,
         ConfigurationReply{0x00, false}},
        {"Status86hWithoutCarryIsAnAt", WithModel(0xFF, 0x02), true, false, ConfigurationReply{0x86, false}},
        {"Status80hWithoutCarryIsAnAt", WithModel(0xFF, 0x02), true, false, ConfigurationReply{0x80, false}},
        {"CarryWithStatusZeroIsAnAt", WithModel(0xFF, 0x02), true, false, ConfigurationReply{0x00, true}},
        {"Status86hOnAn8086IsAPcOrXt", OnXtBoard(On(pcsim::CpuKind::i8086, WithModel(0xFC, 0x02))), false, false,
         ConfigurationReply{0x86, false}},
    };
}

class MachineClassTable : public ::testing::TestWithParam<MachineRow> {};

TEST_P(MachineClassTable, DecidesIrqsAndPortTable)
{
    const MachineRow& row = GetParam();
    VelotarProbe probe(row.config);
    if (row.reply) {
        InstallConfigurationFilter(probe.Machine(), *row.reply);
    }
    VelotarStart options;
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

// The whole life of a copy on the processors older than the 386, with every
// instruction they lack trapped: installation, a redirected interrupt and
// the removal, on a one-controller machine (the XT board, model FEh, IRQ
// 2-7) and a two-controller one (the AT board, model FCh).
#include <gtest/gtest.h>

#include "install/scenario.h"

namespace velotar::install {
namespace {

using pcsim::Ending;

struct OlderMachine {
    const char* name;
    pcsim::Board board;
    pcsim::CpuKind cpu;
    std::uint8_t model;
    int hardware;
    int software;
};

class OlderProcessor : public ::testing::TestWithParam<OlderMachine> {};

TEST_P(OlderProcessor, InstallsRedirectsAndRemoves)
{
    const OlderMachine& c = GetParam();
    pcsim::MachineConfig config;
    config.board = c.board;
    config.cpu = c.cpu;
    config.systemConfig.model = c.model;
    ASSERT_TRUE(config.trapNewerInstructions);
    pcsim::Machine m(config);
    pcsim::SoftwareRoutine& software = m.installRoutine(pcsim::vectorOfIrq(c.software), DriverRoutine(c.software));
    const MachineSnapshot before = Snapshot(m);

    const pcsim::RunResult install = RunVelotar(m,
                                                "/I" + std::to_string(c.hardware) + " /I" + std::to_string(c.software));
    ASSERT_EQ(install.ending, Ending::KeepResident) << install.describe();
    const std::string report = InstallReport(c.hardware, c.software);
    ASSERT_GE(install.console.size(), report.size());
    EXPECT_EQ(install.console.substr(install.console.size() - report.size()), report);
    EXPECT_EQ(m.vector(pcsim::vectorOfIrq(c.hardware)), ProgramSymbol(install.psp, "RedirectHandler"));

    // The software opens its line (and the cascade); the device's follows,
    // and the device's interrupt reaches the software's routine.
    const ResidentBlock block = ReadBlock(m, install.psp);
    std::uint16_t mask = m.pic().maskWord();
    mask = static_cast<std::uint16_t>(mask & ~block.softwareBit & ~0x0004);
    m.picDevice().write(0x21, static_cast<std::uint8_t>(mask));
    m.picDevice().write(0xA1, static_cast<std::uint8_t>(mask >> 8));
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    m.raiseIrq(c.hardware);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(software.calls, 1u);
    EXPECT_EQ(m.pic().primary.isr, 0);
    EXPECT_EQ(m.pic().secondary.isr, 0);

    const pcsim::RunResult removal = RunVelotar(m, "/D");
    ASSERT_EQ(removal.ending, Ending::Exit) << removal.describe();
    EXPECT_EQ(removal.exitCode, 0);
    EXPECT_NE(removal.console.find(kRemovedText), std::string::npos) << removal.console;
    EXPECT_EQ(Differences(before, Snapshot(m), Masks::Ignored), "");
}

INSTANTIATE_TEST_SUITE_P(Machines, OlderProcessor,
                         ::testing::Values(OlderMachine{"Xt8086", pcsim::Board::Xt, pcsim::CpuKind::i8086, 0xFE, 3, 4},
                                           OlderMachine{"At8086", pcsim::Board::At, pcsim::CpuKind::i8086, 0xFC, 10, 5},
                                           OlderMachine{"Xt286", pcsim::Board::Xt, pcsim::CpuKind::i286, 0xFE, 3, 4},
                                           OlderMachine{"At286", pcsim::Board::At, pcsim::CpuKind::i286, 0xFC, 10, 5}),
                         [](const ::testing::TestParamInfo<OlderMachine>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velotar::install

// Another program (MPXCTL.COM, ours) finds the installed copy through the
// multiplex interrupt, reads its state and pair, suspends and resumes it;
// the redirection stops and starts accordingly.
#include <gtest/gtest.h>

#include "install/scenario.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;

TEST(MultiplexInterface, AnotherProgramQueriesSuspendsAndResumesTheCopy)
{
    Machine m;
    pcsim::SoftwareRoutine& previousIrq10 = m.installRoutine(0x72, DriverRoutine(10));
    pcsim::SoftwareRoutine& software = m.installRoutine(0x0D, DriverRoutine(5));
    ASSERT_EQ(RunVelotar(m, "/I10 /I5").ending, Ending::KeepResident);
    const std::uint16_t mask = static_cast<std::uint16_t>(m.pic().maskWord() & ~0x0024);
    m.picDevice().write(0x21, static_cast<std::uint8_t>(mask));
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);

    // Active: AL = FFh, BL = 00h, DH = hardware IRQ 10, DL = software IRQ 5.
    EXPECT_EQ(RunMpxctl(m, "Q"), "C0 Q FF 00 0A 05\r\n");
    m.raiseIrq(10);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(software.calls, 1u);
    EXPECT_EQ(previousIrq10.calls, 0u);

    // Suspended: AL comes back unchanged, BL = FFh, and the device's
    // interrupt goes to the vector's previous handler only.
    EXPECT_EQ(RunMpxctl(m, "S"), "C0 S 04\r\n");
    EXPECT_EQ(RunMpxctl(m, "Q"), "C0 Q FF FF 0A 05\r\n");
    m.raiseIrq(10);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(software.calls, 1u);
    EXPECT_EQ(previousIrq10.calls, 1u);

    // Resumed: redirected again.
    EXPECT_EQ(RunMpxctl(m, "R"), "C0 R 03\r\n");
    EXPECT_EQ(RunMpxctl(m, "Q"), "C0 Q FF 00 0A 05\r\n");
    m.raiseIrq(10);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(software.calls, 2u);
    EXPECT_EQ(previousIrq10.calls, 1u);
    EXPECT_EQ(m.pic().primary.isr, 0);
    EXPECT_EQ(m.pic().secondary.isr, 0);

    // After a removal nobody answers any more.
    ASSERT_EQ(RunVelotar(m, "/D").exitCode, 0);
    const pcsim::RunResult gone = m.run(kMpxctl, "Q");
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.console, "none\r\n");
}

}  // namespace
}  // namespace velotar::install

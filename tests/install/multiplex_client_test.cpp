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

    // Each phase: the command MPXCTL sends (none for the first), its reply,
    // QueryStatus afterwards, and who has served IRQ 10 so far once the
    // device raised it one more time.
    struct Phase {
        const char* name;
        const char* command;
        const char* reply;
        const char* status;
        unsigned softwareCalls;
        unsigned previousCalls;
    };
    const Phase phases[] = {
        // Active: AL = FFh, BL = 00h, DH = hardware IRQ 10, DL = software IRQ 5.
        {"active", nullptr, nullptr, "C0 Q FF 00 0A 05\r\n", 1, 0},
        // Suspended: AL comes back unchanged, BL = FFh, and the device's
        // interrupt goes to the vector's previous handler only.
        {"suspended", "S", "C0 S 04\r\n", "C0 Q FF FF 0A 05\r\n", 1, 1},
        // Resumed: redirected again.
        {"resumed", "R", "C0 R 03\r\n", "C0 Q FF 00 0A 05\r\n", 2, 1},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        if (phase.command != nullptr) {
            EXPECT_EQ(RunMpxctl(m, phase.command), phase.reply);
        }
        EXPECT_EQ(RunMpxctl(m, "Q"), phase.status);
        m.raiseIrq(10);
        ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
        EXPECT_EQ(software.calls, phase.softwareCalls);
        EXPECT_EQ(previousIrq10.calls, phase.previousCalls);
    }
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

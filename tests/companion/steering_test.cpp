// /OFF and /ON steer the copy through its multiplex interface: the device's
// interrupts reach the vector's previous handler while suspended and the
// software's routine again once resumed. /Q does the same without a byte of
// output.
#include <gtest/gtest.h>

#include "companion/veloctl_run.h"

namespace velotar::companion {
namespace {

using pcsim::Ending;
using pcsim::Machine;

constexpr std::uint64_t kIdle = 200'000;

pcsim::RoutineScript EoiBoth()
{
    pcsim::RoutineScript script;
    script.eoiSecondary().eoiPrimary();
    return script;
}

pcsim::RoutineScript EoiPrimary()
{
    pcsim::RoutineScript script;
    script.eoiPrimary();
    return script;
}

TEST(Steering, OffSendsTheDeviceToThePreviousHandlerAndOnBringsItBack)
{
    Machine m;
    pcsim::SoftwareRoutine& previous = m.installRoutine(0x72, EoiBoth());
    pcsim::SoftwareRoutine& software = m.installRoutine(0x0D, EoiPrimary());
    const std::uint16_t psp = InstallVelotar(m, "/I10 /I5");

    struct Phase {
        const char* tail;
        std::string text;
        int errorlevel;
        unsigned softwareCalls;
        unsigned previousCalls;
    };
    const Phase phases[] = {
        {"/OFF", SuspendedStatus(0xC0, 10, 5) + CopyDetails(psp), 1, 0, 1},
        {"/off", SuspendedStatus(0xC0, 10, 5) + CopyDetails(psp), 1, 0, 2},  // again: stays suspended
        {"/ON", ActiveStatus(0xC0, 10, 5) + CopyDetails(psp), 0, 1, 2},
        {"/On", ActiveStatus(0xC0, 10, 5) + CopyDetails(psp), 0, 2, 2},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.tail);
        const test::VelotarOutcome run = RunVeloctl(m, phase.tail, {}, psp);
        ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
        EXPECT_EQ(run.result.console, phase.text);
        EXPECT_EQ(run.result.exitCode, phase.errorlevel);
        EXPECT_TRUE(run.violations.empty()) << run.violationReport;

        m.raiseIrq(10);
        ASSERT_EQ(m.idle(kIdle).ending, Ending::BudgetExhausted);
        EXPECT_EQ(software.calls, phase.softwareCalls);
        EXPECT_EQ(previous.calls, phase.previousCalls);
    }
}

// What suspending leaves in place: the silenced port and the closed mouse
// interface stay so, and the port's registers are not given back.
TEST(Steering, OffSaysWhatStaysInPlace)
{
    pcsim::MachineConfig config;
    config.mouseDriver = true;
    config.uarts = {pcsim::UartConfig{0x3F8, {.ier = 0x01, .mcr = 0x0B}}};
    Machine m(config);
    const std::uint16_t psp = InstallVelotar(m, "/I5 /I4 /1 /M");
    const pcsim::UartRegisters silenced = m.uart(0x3F8)->registers();
    const test::VelotarOutcome run = RunVeloctl(m, "/OFF", {}, psp);
    EXPECT_EQ(run.result.console, SuspendedStatus(0xC0, 5, 4) + CopyDetails(psp, "COM1 (3F8h)", true) +
                                      "While suspended, the serial port stays silenced and the mouse interface "
                                      "closed.\r\n");
    EXPECT_EQ(run.result.exitCode, 1);
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;
    EXPECT_EQ(m.uart(0x3F8)->registers(), silenced);
    EXPECT_EQ(silenced.ier, 0x00);
}

TEST(Steering, OffAndOnWithoutACopySayNotInstalled)
{
    Machine m;
    for (const char* tail : {"/OFF", "/ON"}) {
        SCOPED_TRACE(tail);
        const test::VelotarOutcome run = RunVeloctl(m, tail);
        EXPECT_EQ(run.result.console, kNotInstalled);
        EXPECT_EQ(run.result.exitCode, 2);
        EXPECT_TRUE(run.violations.empty()) << run.violationReport;
    }
}

// /Q writes no byte, with every command and in every outcome, and still
// sets the errorlevel and steers the copy.
TEST(Steering, QuietWritesNothing)
{
    Machine m;
    struct QuietCase {
        const char* tail;
        bool withCopy;
        int errorlevel;
        std::uint8_t passThrough;  // afterwards, with a copy
    };
    const QuietCase cases[] = {
        {"/Q", false, 2, 0},       {"/Q /OFF", false, 2, 0}, {"/Q /BAD", false, 3, 0},     {"/Q /IRQ", false, 2, 0},
        {"/SB /Q", false, 2, 0},   {"/Q /?", false, 2, 0},   {"/Q /OFF /ON", false, 3, 0}, {"/Q", true, 0, 0x00},
        {"/OFF/Q", true, 1, 0xFF}, {"/q", true, 1, 0xFF},    {"/Q /ON", true, 0, 0x00},    {"/IRQ /Q", true, 0, 0x00},
    };
    std::uint16_t psp = 0;
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.tail);
        if (c.withCopy && psp == 0) {
            psp = InstallVelotar(m, "/I10 /I5");
        }
        const test::VelotarOutcome run = RunVeloctl(m, c.tail, {}, psp);
        ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
        EXPECT_EQ(run.result.console, "");
        EXPECT_EQ(run.result.exitCode, c.errorlevel);
        EXPECT_TRUE(run.violations.empty()) << run.violationReport;
        if (c.withCopy) {
            EXPECT_EQ(PassThrough(m, psp), c.passThrough);
        }
    }
}

}  // namespace
}  // namespace velotar::companion

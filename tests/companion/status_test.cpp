// VELOCTL with no switch: one look tells whether a copy is installed, its
// pair and its state, and the errorlevel says the same.
#include <gtest/gtest.h>

#include <functional>

#include "companion/veloctl_run.h"

namespace velotar::companion {
namespace {

using pcsim::Ending;
using pcsim::Machine;

struct StatusCase {
    const char* name;
    pcsim::MachineConfig config;
    const char* installTail;  // null: no copy
    bool suspend;             // the copy's passThrough set behind its back
    std::string expected;
    int errorlevel;
};

// An InstallCheck on C0h answered AL = FFh with a text that is only almost
// Velotar's signature: another program, passed by.
pcsim::MachineConfig WithLookalikeOnC0()
{
    pcsim::MachineConfig config;
    const std::string lookalike = "Velotar but another program";
    config.multiplexPrograms = {{0xC0, 0xFF, std::vector<std::uint8_t>(lookalike.begin(), lookalike.end())}};
    return config;
}

// An XT's 8086 and an AT's 286, every instruction they lack trapped; the
// XT's model byte FEh on the XT board.
pcsim::MachineConfig On(pcsim::CpuKind cpu, std::uint8_t model)
{
    pcsim::MachineConfig config;
    config.board = model == 0xFE ? pcsim::Board::Xt : pcsim::Board::At;
    config.cpu = cpu;
    config.systemConfig.model = model;
    return config;
}

pcsim::MachineConfig WithEmptyMultiplexVector()
{
    pcsim::MachineConfig config;
    config.dos = pcsim::dos_version::v2;
    config.multiplexVector = pcsim::MultiplexVector::Empty;
    return config;
}

TEST(Status, TextAndErrorlevelOfEachState)
{
    const StatusCase cases[] = {
        {"no copy", {}, nullptr, false, kNotInstalled, 2},
        {"no copy, empty multiplex vector", WithEmptyMultiplexVector(), nullptr, false, kNotInstalled, 2},
        {"active", {}, "/I10 /I5", false, ActiveStatus(0xC0, 10, 5), 0},
        {"suspended", {}, "/I7 /I3", true, SuspendedStatus(0xC0, 7, 3), 1},
        {"behind a lookalike on C0h", WithLookalikeOnC0(), "/I5 /I10", false, ActiveStatus(0xC1, 5, 10), 0},
        {"on an XT's 8086", On(pcsim::CpuKind::i8086, 0xFE), "/I3 /I4", false, ActiveStatus(0xC0, 3, 4), 0},
        {"on an AT's 286", On(pcsim::CpuKind::i286, 0xFC), "/I10 /I5", true, SuspendedStatus(0xC0, 10, 5), 1},
        {"no copy on an 8086", On(pcsim::CpuKind::i8086, 0xFE), nullptr, false, kNotInstalled, 2},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m(c.config);
        std::uint16_t psp = 0;
        if (c.installTail != nullptr) {
            psp = InstallVelotar(m, c.installTail);
        }
        if (c.suspend) {
            m.writeByte(PassThroughAddress(psp), 0xFF);
        }
        const auto before = m.vectors();
        const test::VelotarOutcome run = RunVeloctl(m, "", {}, psp);
        ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
        EXPECT_EQ(run.result.console, c.expected);
        EXPECT_EQ(run.result.exitCode, c.errorlevel);
        EXPECT_TRUE(run.violations.empty()) << run.violationReport;
        EXPECT_TRUE(pcsim::diff(before, m.vectors()).empty());
        if (psp != 0) {
            EXPECT_EQ(PassThrough(m, psp), c.suspend ? 0xFF : 0x00) << "the status changed the copy";
        }
    }
}

// The usage text, then the status's errorlevel; nothing about the copy is
// written.
TEST(Status, UsageKeepsTheStatusErrorlevel)
{
    Machine m;
    const test::VelotarOutcome none = RunVeloctl(m, "/?");
    EXPECT_EQ(none.result.exitCode, 2);
    EXPECT_EQ(none.result.console.rfind("VELOCTL shows and steers the installed copy of Velotar.\r\n", 0), 0u)
        << none.result.console;
    EXPECT_NE(none.result.console.find("installed, 3 wrong command line.\r\n"), std::string::npos);

    const std::uint16_t psp = InstallVelotar(m, "/I10 /I5");
    const test::VelotarOutcome active = RunVeloctl(m, "/?", {}, psp);
    EXPECT_EQ(active.result.exitCode, 0);
    EXPECT_EQ(active.result.console, none.result.console);
    EXPECT_TRUE(active.violations.empty()) << active.violationReport;
}

}  // namespace
}  // namespace velotar::companion

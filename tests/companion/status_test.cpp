// VELOCTL with no switch: one look tells whether a copy is installed, its
// pair and its state, and the errorlevel says the same.
#include <gtest/gtest.h>

#include <functional>

#include "companion/switches.h"
#include "companion/veloctl_run.h"
#include "resident/resident_block.h"

namespace velotar::companion {
namespace {

using pcsim::Ending;
using pcsim::Machine;

struct StatusCase {
    const char* name;
    pcsim::MachineConfig config;
    const char* installTail;  // null: no copy
    bool suspend;             // the copy's passThrough set behind its back
    std::string expected;     // the state and the pair
    int errorlevel;
    std::string port = "none";  // the details under the pair, when installed
    bool mouseClosed = false;
    std::string stays = {};  // the last line of a suspended copy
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

pcsim::MachineConfig WithMouseDriver()
{
    pcsim::MachineConfig config;
    config.mouseDriver = true;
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
        {"COM1 and the mouse", WithMouseDriver(), "/I5 /I4 /1 /M", false, ActiveStatus(0xC0, 5, 4), 0, "COM1 (3F8h)",
         true},
        {"suspended with COM1 and the mouse", WithMouseDriver(), "/I5 /I4 /1 /M", true, SuspendedStatus(0xC0, 5, 4), 1,
         "COM1 (3F8h)", true, "While suspended, the serial port stays silenced and the mouse interface closed.\r\n"},
        {"suspended with COM2",
         {},
         "/I10 /I3 /2",
         true,
         SuspendedStatus(0xC0, 10, 3),
         1,
         "COM2 (2F8h)",
         false,
         "While suspended, the serial port stays silenced.\r\n"},
        {"suspended with the mouse", WithMouseDriver(), "/I10 /I5 /M", true, SuspendedStatus(0xC0, 10, 5), 1, "none",
         true, "While suspended, the mouse interface stays closed.\r\n"},
        {"an address no COM port has", {}, "/I10 /I5 /A3E0", false, ActiveStatus(0xC0, 10, 5), 0, "3E0h"},
        {"COM3, which the BIOS does not list", {}, "/I10 /I5 /3", false, ActiveStatus(0xC0, 10, 5), 0, "3E8h"},
        {"COM5 without an address", {}, "/I10 /I5 /5", false, ActiveStatus(0xC0, 10, 5), 0, "none"},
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
        const std::string details = psp == 0 ? "" : CopyDetails(psp, c.port, c.mouseClosed) + c.stays;
        EXPECT_EQ(run.result.console, c.expected + details);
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
// A copy in upper memory, as LH leaves it: its block's PSP word and a
// memory control block in front of it at C800h say so.
TEST(Status, CopyInUpperMemory)
{
    Machine m;
    const std::uint16_t psp = InstallVelotar(m, "/I10 /I5");
    constexpr std::uint16_t kUpperPsp = 0xC801;
    const pcsim::FarPtr mcb{kUpperPsp - 1, 0};
    m.writeBytes(mcb, {'Z', 0x01, 0xC8, 0x31, 0x00});
    m.writeWord(pcsim::FarPtr{BlockSegment(psp), __builtin_offsetof(ResidentBlock, residentPsp)}, kUpperPsp);
    const test::VelotarOutcome run = RunVeloctl(m, "", {}, psp);
    EXPECT_EQ(run.result.console, ActiveStatus(0xC0, 10, 5) + CopyDetails(kUpperPsp));
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;
}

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

// The usage text names every switch of the command line's table, each line
// within 79 columns.
TEST(Status, UsageNamesEverySwitchWithin79Columns)
{
    Machine m;
    const std::string usage = RunVeloctl(m, "/?").result.console;
    for (const Switch& s : kSwitches) {
        const std::string name(s.text.bytes, s.text.length);
        EXPECT_NE(usage.find("  VELOCTL " + name + " "), std::string::npos) << name;
    }
    std::size_t start = 0;
    for (std::size_t end = usage.find("\r\n"); end != std::string::npos; end = usage.find("\r\n", start)) {
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
        start = end + 2;
    }
    EXPECT_EQ(start, usage.size());
}

}  // namespace
}  // namespace velotar::companion

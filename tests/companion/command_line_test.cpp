// A wrong command line: one line that names the switch, errorlevel 3, and
// nothing done.
#include <gtest/gtest.h>

#include "companion/veloctl_run.h"

namespace velotar::companion {
namespace {

using pcsim::Ending;
using pcsim::Machine;

std::string Unknown(const std::string& word)
{
    return "VELOCTL: " + word + " is not a switch of VELOCTL (VELOCTL /? lists them).\r\n";
}

std::string Clash(const std::string& word, const std::string& other)
{
    return "VELOCTL: " + word + " cannot be combined with " + other + ".\r\n";
}

TEST(CommandLine, WrongSwitchesAreNamedAndChangeNothing)
{
    struct WrongCase {
        const char* tail;
        std::string expected;
    };
    const WrongCase cases[] = {
        {"/X", Unknown("/X")},
        {"/OFFX", Unknown("/OFFX")},
        {"OFF", Unknown("OFF")},
        {"/ON -Q", Unknown("-Q")},
        {"/", Unknown("/")},
        {"/IRQ /sbx", Unknown("/SBX")},
        {"/ABCDEFGHIJKLMNOPQRSTUVWXYZ", Unknown("/ABCDEFGHIJKLMNOPQRS")},  // shown up to 20 bytes
        {"/OFF /ON", Clash("/ON", "/OFF")},
        {"/IRQ/SB", Clash("/SB", "/IRQ")},
        {"/? /off", Clash("/OFF", "/?")},
    };
    Machine m;
    const std::uint16_t psp = InstallVelotar(m, "/I10 /I5");
    for (const WrongCase& c : cases) {
        SCOPED_TRACE(c.tail);
        const auto before = m.vectors();
        const std::uint16_t masks = m.pic().maskWord();
        const test::VelotarOutcome run = RunVeloctl(m, c.tail, {}, psp);
        ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
        EXPECT_EQ(run.result.console, c.expected);
        EXPECT_EQ(run.result.exitCode, 3);
        EXPECT_TRUE(run.violations.empty()) << run.violationReport;
        EXPECT_EQ(PassThrough(m, psp), 0x00);
        EXPECT_TRUE(pcsim::diff(before, m.vectors()).empty());
        EXPECT_EQ(m.pic().maskWord(), masks);
    }
}

// Blanks, tabs and a switch glued to the next one are all separators; the
// same command twice is one command.
TEST(CommandLine, SeparatorsAndRepeats)
{
    Machine m;
    const std::uint16_t psp = InstallVelotar(m, "/I10 /I5");
    for (const char* tail : {"  /off\t", "/OFF/OFF", "/Off /q /OFF"}) {
        SCOPED_TRACE(tail);
        m.writeByte(PassThroughAddress(psp), 0x00);
        const test::VelotarOutcome run = RunVeloctl(m, tail, {}, psp);
        EXPECT_EQ(run.result.exitCode, 1);
        EXPECT_EQ(PassThrough(m, psp), 0xFF);
    }
}

}  // namespace
}  // namespace velotar::companion

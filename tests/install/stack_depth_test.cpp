// The transient half's stack: DOS gives the program only its image, .bss and
// the stack the linker script sizes, so the deepest use of every way through
// the program, plus room for the hardware interrupt handlers of DOS and other
// programs that run on the same stack, must fit into it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "install/scenario.h"
#include "support/build_outputs.h"
#include "support/velotar_start.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;

// Hardware interrupt handlers of DOS, the BIOS and other programs that may
// run on this stack while the program runs.
constexpr std::uint16_t kInterruptMargin = 512;
constexpr std::uint8_t kUnused = 0xA5;

struct StackArea {
    std::uint16_t bottom;
    std::uint16_t top;
};

StackArea Area()
{
    return StackArea{velotar::test::SymbolOffset("__stack_bottom"), velotar::test::SymbolOffset("__stack_top")};
}

// Runs VELOTAR once with its stack filled with kUnused at entry and returns
// how many bytes below the top were written.
std::uint16_t DeepestUse(Machine& m, velotar::test::VelotarStart start, Ending expected)
{
    const StackArea area = Area();
    start.atEntry = [&area](Machine& machine, std::uint16_t psp) {
        const std::uint16_t image = velotar::test::ImageSegment(psp);
        machine.writeBytes(pcsim::FarPtr{image, area.bottom},
                           std::vector<std::uint8_t>(area.top - area.bottom, kUnused));
    };
    start.guarded = false;  // removal writes outside the program's memory by design
    const velotar::test::VelotarOutcome outcome = velotar::test::StartVelotar(m, start);
    EXPECT_EQ(outcome.result.ending, expected) << outcome.result.describe();
    const std::vector<std::uint8_t> stack = m.readBytes(
        pcsim::FarPtr{velotar::test::ImageSegment(outcome.result.psp), area.bottom}, area.top - area.bottom);
    std::size_t lowest = 0;
    while (lowest < stack.size() && stack[lowest] == kUnused) {
        ++lowest;
    }
    return static_cast<std::uint16_t>(stack.size() - lowest);
}

struct DepthCase {
    const char* name;
    std::function<void(Machine&)> before;  // what is installed first
    velotar::test::VelotarStart start;
    Ending ending;
};

std::ostream& operator<<(std::ostream& out, const DepthCase& c)
{
    return out << c.name;
}

void Install(Machine& m)
{
    ASSERT_EQ(RunVelotar(m, "/I10 /I5 /M").ending, Ending::KeepResident);
}

void InstallThenHookTimer(Machine& m)
{
    Install(m);
    m.hookVector(0x08);
}

const std::vector<pcsim::Key> kEnter{pcsim::keys::Enter};

class StackDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(StackDepth, DeepestUsePlusInterruptMarginFitsTheStack)
{
    const DepthCase& c = GetParam();
    pcsim::MachineConfig config = ConfigWithArmedCom1();
    config.mouseDriver = true;
    Machine m{config};
    if (c.before) {
        c.before(m);
    }
    const std::uint16_t depth = DeepestUse(m, c.start, c.ending);
    const StackArea area = Area();
    std::printf("%s: %u bytes of %u\n", c.name, unsigned(depth), unsigned(area.top - area.bottom));
    EXPECT_GT(depth, 0u) << "the stack was not used at all: the measurement is broken";
    EXPECT_LE(depth + kInterruptMargin, area.top - area.bottom);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Runs, StackDepth,
    ::testing::Values(
        DepthCase{"Install", nullptr,
                  {.tail = "/I5 /I4 /3 /M", .environment = {"ZULCOM3=/A3E0", "ZULCOM9=/X"}, .keys = kEnter},
                  Ending::KeepResident},
        DepthCase{"InstallWithAddress", nullptr, {.tail = "/I10 /I5 /A300"}, Ending::KeepResident},
        DepthCase{"Remove", Install, {.tail = "/D"}, Ending::Exit},
        DepthCase{"RemoveStoppedCopy", InstallThenHookTimer, {.tail = "/D"}, Ending::Exit},
        DepthCase{"AlreadyInstalled", Install, {.tail = "/I10 /I5"}, Ending::Exit},
        DepthCase{"NothingToRemove", nullptr, {.tail = "/D"}, Ending::Exit},
        DepthCase{"Usage", nullptr, {.tail = "/?", .keys = kEnter}, Ending::Exit},
        DepthCase{"SwitchError", nullptr, {.tail = "/I5 /X", .keys = kEnter}, Ending::Exit},
        DepthCase{"IrqPairError", nullptr, {.tail = "/I5", .keys = kEnter}, Ending::Exit},
        DepthCase{"EnvironmentError", nullptr, {.tail = "/I5 /I4", .environment = {"ZULCOM1=/I8"}, .keys = kEnter},
                  Ending::Exit},
        DepthCase{"ConflictMessages", nullptr, {.tail = "/0 /A3E8 /I5 /I4", .keys = {pcsim::keys::Enter, pcsim::keys::Enter}},
                  Ending::KeepResident}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace velotar::install

// VELOTAR's stack: the deepest use of every way through the program, plus
// the margin for other programs' interrupt handlers, must fit the stack
// cmake/velotar.ld sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "install/scenario.h"
#include "harness/build_outputs.h"
#include "support/stack_depth.h"
#include "harness/velotar_start.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;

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
    velotar::test::VelotarStart start = c.start;
    start.guarded = false;  // removal writes outside the program's memory by design
    const velotar::test::StackUse use = velotar::test::MeasureStackUse(m, start, velotar::test::Map());
    EXPECT_EQ(use.outcome.result.ending, c.ending) << use.outcome.result.describe();
    std::printf("%s: %u bytes of %u\n", c.name, unsigned(use.depth), unsigned(use.area.bytes()));
    EXPECT_GT(use.depth, 0u) << "the stack was not used at all: the measurement is broken";
    EXPECT_LE(use.depth + velotar::test::kInterruptMargin, use.area.bytes());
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

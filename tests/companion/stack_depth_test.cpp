// VELOCTL's stack: the deepest use of each command, without and with an
// installed copy of VELOTAR, plus the margin for other programs' interrupt
// handlers, must fit the stack companion/veloctl.ld sizes. A new command
// gets a row in kCommands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "companion/veloctl_run.h"
#include "support/stack_depth.h"

namespace velotar::companion {
namespace {

struct Command {
    const char* name;
    const char* tail;
    std::vector<std::string> environment;
};

const Command kCommands[] = {
    {"Status", "", {}},
    {"Off", "/OFF", {}},
    {"On", "/ON", {}},
    {"Quiet", "/Q", {}},
    {"QuietOff", "/Q /OFF", {}},
    {"IrqTable", "/IRQ", {"BLASTER=A220 I10 D1 H5 T6"}},
    {"IrqTableMalformedBlaster", "/IRQ", {"BLASTER=A2G0 I1O D8 H junk!"}},
    {"SoundBlaster", "/SB", {"BLASTER=A260 I5 D1"}},
    {"Usage", "/?", {}},
    {"WrongSwitch", "/X", {}},
    {"TwoCommands", "/ON /IRQ", {}},
};

void PrintTo(const Command& command, std::ostream* out)
{
    *out << command.name;
}

using DepthCase = std::tuple<Command, bool>;  // the command, whether a copy is installed first

class StackDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(StackDepth, DeepestUsePlusInterruptMarginFitsTheStack)
{
    const auto& [command, installed] = GetParam();
    pcsim::Machine m;
    test::VelotarStart start{.tail = command.tail, .environment = command.environment};
    start.program = test::VeloctlExe();
    if (installed) {
        const std::uint16_t copy = InstallVelotar(m, "/I10 /I5");
        start.allow = [copy](pcsim::WriteGuard& guard) { test::AllowCopyRunTimeFields(guard, copy); };
    }
    const test::StackUse use = test::MeasureStackUse(m, start, test::VeloctlMap());
    ASSERT_EQ(use.outcome.result.ending, pcsim::Ending::Exit) << use.outcome.result.describe();
    EXPECT_TRUE(use.outcome.violations.empty()) << use.outcome.violationReport;
    std::printf("VELOCTL %s%s: %u bytes of %u\n", command.tail, installed ? " (installed)" : "", unsigned(use.depth),
                unsigned(use.area.bytes()));
    EXPECT_GT(use.depth, 0u) << "the stack was not used at all: the measurement is broken";
    EXPECT_LE(use.depth + test::kInterruptMargin, use.area.bytes());
}

INSTANTIATE_TEST_SUITE_P(Commands, StackDepth, ::testing::Combine(::testing::ValuesIn(kCommands), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Installed" : "NotInstalled");
                         });

}  // namespace
}  // namespace velotar::companion

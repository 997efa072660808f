// On every path, the program writes nothing outside its own memory besides
// the vectors it hooks (through DOS, which the guard does not count) and the
// port it silences. The guard reports every processor write by the running
// program outside the blocks it owns and the places allowed here.
#include <gtest/gtest.h>

#include <functional>

#include "install/scenario.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;

struct GuardedPath {
    const char* name;
    // Brings the machine to the point before the guarded run; returns the
    // PSP of an installed copy, or 0.
    std::function<std::uint16_t(Machine&)> prepare;
    const char* tail;
    Ending ending;
    int exitCode;
};

class WriteGuardOn : public ::testing::TestWithParam<GuardedPath> {};

TEST_P(WriteGuardOn, NoWriteOutsideTheProgramsOwnMemory)
{
    const GuardedPath& p = GetParam();
    pcsim::MachineConfig config = ConfigWithArmedCom1();
    config.mouseDriver = true;
    Machine m{config};
    const std::uint16_t copy = p.prepare(m);
    const auto allowCopy = [copy](pcsim::WriteGuard& guard) {
        if (copy != 0) {
            AllowResidentRunTimeFields(guard, copy);
        }
    };

    const velotar::test::VelotarOutcome outcome = velotar::test::StartVelotar(
        m, {.tail = p.tail, .keys = {pcsim::keys::Enter}, .allow = allowCopy});
    const pcsim::RunResult& r = outcome.result;

    ASSERT_EQ(r.ending, p.ending) << r.describe() << "\n" << r.console;
    EXPECT_EQ(r.exitCode, p.exitCode);
    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
}

std::uint16_t Nothing(Machine&)
{
    return 0;
}

std::uint16_t Installed(Machine& m)
{
    const pcsim::RunResult r = RunVelotar(m, "/I5 /I4 /1 /M");
    if (r.ending != Ending::KeepResident) {
        ADD_FAILURE() << "installation before the guarded run: " << r.describe();
        return 0;
    }
    return r.psp;
}

std::uint16_t InstalledThenTimerHooked(Machine& m)
{
    const std::uint16_t psp = Installed(m);
    m.hookVector(0x08);
    return psp;
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, WriteGuardOn,
    ::testing::Values(GuardedPath{"Installation", Nothing, "/I5 /I4 /1 /M", Ending::KeepResident, 0},
                      GuardedPath{"MissingIrq", Nothing, "/I5 /1", Ending::Exit, 0},
                      GuardedPath{"AlreadyInstalled", Installed, "/I10 /I3 /2", Ending::Exit, 1},
                      GuardedPath{"NothingToRemove", Nothing, "/D", Ending::Exit, 3},
                      GuardedPath{"Removal", Installed, "/D", Ending::Exit, 0},
                      GuardedPath{"RemovalLeavesCopyStopped", InstalledThenTimerHooked, "/D", Ending::Exit, 0}),
    [](const ::testing::TestParamInfo<GuardedPath>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velotar::install

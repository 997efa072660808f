// The runner's own guarantees, without DOSBox: a program that cannot be
// started is reported as such (so a missing DOSBox fails every scenario),
// and one that outlives its limit is killed, even when it ignores SIGTERM.
#include "timed_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace velotar::dosbox {
namespace {

namespace fs = std::filesystem;

fs::path ScratchDir()
{
    const fs::path dir = fs::path(DOSBOX_RUNS_DIR) / "runner";
    fs::create_directories(dir);
    return dir;
}

TEST(TimedProcess, MissingProgramIsReportedAsNotStarted)
{
    const fs::path dir = ScratchDir();
    const TimedProcessResult result = RunTimed(dir / "no-such-program", {}, {}, dir, dir / "missing.log",
                                               std::chrono::seconds(5));
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.killed);
}

TEST(TimedProcess, ProgramIgnoringSigtermIsKilledAtTheLimit)
{
    const fs::path dir = ScratchDir();
    const auto begin = std::chrono::steady_clock::now();
    const TimedProcessResult result = RunTimed("/bin/sh", {"-c", "trap '' TERM; sleep 30"}, {}, dir,
                                               dir / "sleeper.log", std::chrono::milliseconds(300));
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.killed);
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(TimedProcess, ExitStatusAndEnvironmentReachTheCaller)
{
    const fs::path dir = ScratchDir();
    const TimedProcessResult result = RunTimed("/bin/sh", {"-c", "exit $RUNNER_TEST_CODE"}, {"RUNNER_TEST_CODE=7"}, dir,
                                               dir / "status.log", std::chrono::seconds(10));
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.killed);
    EXPECT_EQ(result.exitStatus, 7);
}

}  // namespace
}  // namespace velotar::dosbox

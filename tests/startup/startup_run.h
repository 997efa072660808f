// What the start-up suites share: the program, the bytes every run begins
// with, and small views on a finished run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcsim/machine.h"
#include "harness/build_outputs.h"
#include "support/expected_texts.h"
#include "harness/velotar_start.h"

namespace startup_test {

using namespace velotar::expected;
using velotar::test::Map;
using velotar::test::NoticeText;
using velotar::test::ProgramSymbol;
using velotar::test::VelotarExe;

// The 84-byte line under the banner.
inline std::string NoticeLine()
{
    return velotar::expected::NoticeLine(NoticeText());
}

// What every start writes before it reads the environment.
inline std::string StartPrefix()
{
    return StartText(NoticeText());
}

// The console of a run that ended through ErrorExit with `message`.
inline std::string ErrorExitConsole(const std::string& message)
{
    return StartPrefix() + Prompted(message);
}

inline velotar::test::VelotarOutcome Start(pcsim::Machine& machine, const velotar::test::VelotarStart& start)
{
    return velotar::test::StartVelotar(machine, start);
}

// A run that waits at one prompt: the tail and one Enter.
inline velotar::test::VelotarOutcome StartWithKey(pcsim::Machine& machine, const std::string& tail,
                                                  std::vector<std::string> environment = {})
{
    return Start(machine, {.tail = tail, .environment = std::move(environment), .keys = {pcsim::keys::Enter}});
}

// Asserts an ordinary exit with `code` and no write outside the program.
inline void ExpectExit(const velotar::test::VelotarOutcome& outcome, std::uint8_t code)
{
    EXPECT_EQ(outcome.result.ending, pcsim::Ending::Exit) << outcome.result.describe();
    EXPECT_EQ(outcome.result.exitCode, code) << outcome.result.describe();
    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
}

}  // namespace startup_test

// What the start-up suites share: the program, the bytes every run begins
// with, and small views on a finished run.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcsim/machine.h"
#include "support/expected_texts.h"
#include "support/velotar_map.h"
#include "support/velotar_start.h"

namespace startup_test {

using namespace velotar::expected;

inline const std::string kVelotar = VELOTAR_EXE;

// resident/notice.txt, the one copy of the notice.
inline std::string NoticeFile()
{
    std::ifstream in(NOTICE_TXT, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 84-byte line under the banner.
inline std::string NoticeLine() { return velotar::expected::NoticeLine(NoticeFile()); }

// What every start writes before it reads the environment.
inline std::string StartPrefix() { return StartText(NoticeFile()); }

// The console of a run that ended through ErrorExit with `message`.
inline std::string ErrorExitConsole(const std::string& message) { return StartPrefix() + Prompted(message); }

inline const velotar::test::VelotarMap& Map()
{
    static const velotar::test::VelotarMap map(VELOTAR_MAP);
    return map;
}

// A far pointer to a symbol of the program last run at `psp`.
inline pcsim::FarPtr ProgramSymbol(std::uint16_t psp, const std::string& name)
{
    return pcsim::FarPtr{static_cast<std::uint16_t>(psp + 0x10), static_cast<std::uint16_t>(Map().At(name))};
}

inline velotar::test::VelotarOutcome Start(pcsim::Machine& machine, velotar::test::VelotarStart start)
{
    return velotar::test::StartVelotar(machine, kVelotar, start);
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

// Where the built fixtures are, and small helpers shared by the tests.
#pragma once

#include <filesystem>
#include <string>

#include "pcsim/machine.h"

namespace pcsim::test {

// The path of a built fixture, e.g. fixture("hello.com").
std::filesystem::path fixture(const std::string& name);

// Runs a fixture on `m` with a command tail.
RunResult runFixture(Machine& m, const std::string& name, const std::string& tail = "", uint64_t budget = 2'000'000);

}  // namespace pcsim::test

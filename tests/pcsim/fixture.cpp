#include "fixture.h"

namespace pcsim::test {

std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(PCSIM_FIXTURE_DIR) / name; }

RunResult runFixture(Machine& m, const std::string& name, const std::string& tail, uint64_t budget) {
    RunOptions o;
    o.program = fixture(name);
    o.tail = tail;
    o.budget = budget;
    return m.run(o);
}

}  // namespace pcsim::test

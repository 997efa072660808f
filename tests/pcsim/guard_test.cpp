// The write guard: a program's writes outside its own blocks are reported
// unless allowed; DOS's own work on its behalf is not.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

std::vector<uint32_t> addresses(const WriteGuard& g) {
    std::vector<uint32_t> out;
    for (const auto& v : g.violations()) out.push_back(v.address);
    return out;
}

TEST(WriteGuard, ReportsWritesOutsideTheProgramsBlocks) {
    Machine m;
    m.writeGuard().enable();
    auto r = runFixture(m, "guard.com");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    uint32_t beyond = (uint32_t(r.psp) + 0x200) << 4;
    EXPECT_EQ(addresses(m.writeGuard()), (std::vector<uint32_t>{0x61 * 4, 0x41A, beyond}))
        << m.writeGuard().report();
    const auto& v = m.writeGuard().violations()[0];
    EXPECT_EQ(v.value, 0x5678u);
    EXPECT_EQ(v.width, 2);
    EXPECT_EQ(v.at.segment, r.psp);
    // 25h set vector 60h for the program: not a processor write of its own.
    EXPECT_EQ(m.vector(0x60).segment, r.psp);
}

TEST(WriteGuard, AllowedPlacesAreNotReported) {
    Machine m;
    auto& g = m.writeGuard();
    g.enable();
    g.allowVector(0x61);
    g.allowKeyboardBuffer();
    auto r = runFixture(m, "guard.com");
    ASSERT_EQ(r.ending, Ending::Exit);
    ASSERT_EQ(g.violations().size(), 1u) << g.report();
    EXPECT_EQ(g.violations()[0].address, (uint32_t(r.psp) + 0x200) << 4);
}

TEST(WriteGuard, IsSilentWhenOff) {
    Machine m;
    auto r = runFixture(m, "guard.com");
    ASSERT_EQ(r.ending, Ending::Exit);
    EXPECT_TRUE(m.writeGuard().violations().empty());
}

TEST(WriteGuard, BiosAndScaffoldCodeAreNotThePrograms) {
    MachineConfig c;
    c.timerPeriod = 1000;
    Machine m(c);
    m.writeGuard().enable();
    m.hookVector(0x1C);
    m.idle(20000);
    EXPECT_GT(m.timerTicks(), 0u);
    EXPECT_TRUE(m.writeGuard().violations().empty()) << m.writeGuard().report();
}

}  // namespace
}  // namespace pcsim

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
    EXPECT_EQ(addresses(m.writeGuard()), (std::vector<uint32_t>{0x61 * 4, 0x41A, beyond})) << m.writeGuard().report();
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

TEST(WriteGuard, ResidentCodeWritingItsOwnBlockNeedsItsOwnerAllowed) {
    MachineConfig c;
    c.timerPeriod = 0;
    Machine m(c);
    auto tsr = runFixture(m, "tsr.com");
    ASSERT_EQ(tsr.ending, Ending::KeepResident) << tsr.describe();
    const FarPtr counter{tsr.psp, 0x102};
    auto& g = m.writeGuard();
    g.enable();
    // Another program calls it: the counter is outside that program's memory.
    ASSERT_EQ(runFixture(m, "call60.com").exitCode, 1);
    ASSERT_EQ(g.violations().size(), 1u) << g.report();
    EXPECT_EQ(g.violations()[0].address, counter.linear());
    g.clearViolations();
    g.allowOwner(tsr.psp);
    ASSERT_EQ(runFixture(m, "call60.com").exitCode, 2);
    EXPECT_TRUE(g.violations().empty()) << g.report();
    // As a hardware handler during the idle loop it pushes on the shell's
    // stack, which is the foreground's there.
    m.setVector(0x0D, m.vector(0x60));
    m.raiseIrq(5);
    m.idle(100);
    EXPECT_EQ(m.readWord(counter), 3);
    EXPECT_TRUE(g.violations().empty()) << g.report();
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

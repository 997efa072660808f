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

TEST(WriteGuard, ResidentCodeWritingItsOwnBlockNeedsItsOwnerAllowed) {
    MachineConfig c;
    c.timerPeriod = 0;
    Machine m(c);
    // A resident program whose int 60h handler counts its calls in its own
    // block (the word at PSP:0102h) and uses the interrupted stack.
    RunOptions o;
    o.program = "TSR.COM";
    o.image = std::vector<uint8_t>{
        0xEB, 0x03,                    // jmp short install
        0x00, 0x00,                    // counter (offset 102h)
        0xCF,                          // unused
        0xBA, 0x0F, 0x01,              // install: mov dx, handler
        0xB8, 0x60, 0x25,              // mov ax, 2560h
        0xCD, 0x21,                    // int 21h
        0xEB, 0x08,                    // jmp short keep
        0x50,                          // handler: push ax
        0x2E, 0xFF, 0x06, 0x02, 0x01,  // inc word [cs:102h]
        0x58,                          // pop ax
        0xCF,                          // iret
        0xBA, 0x20, 0x00,              // keep: mov dx, 20h
        0xB8, 0x00, 0x31,              // mov ax, 3100h
        0xCD, 0x21};                   // int 21h
    auto tsr = m.run(o);
    ASSERT_EQ(tsr.ending, Ending::KeepResident) << tsr.describe();
    ASSERT_EQ(m.vector(0x60), (FarPtr{tsr.psp, 0x10F}));
    auto& g = m.writeGuard();
    g.enable();
    // Another program calls it: the counter is outside that program's memory.
    RunOptions caller;
    caller.program = "CALL.COM";
    caller.image = std::vector<uint8_t>{0xCD, 0x60, 0xB8, 0x00, 0x4C, 0xCD, 0x21};
    ASSERT_EQ(m.run(caller).ending, Ending::Exit);
    ASSERT_EQ(g.violations().size(), 1u) << g.report();
    EXPECT_EQ(g.violations()[0].address, linear(tsr.psp, 0x102));
    EXPECT_EQ(m.readWord({tsr.psp, 0x102}), 1);
    g.clearViolations();
    g.allowOwner(tsr.psp);
    ASSERT_EQ(m.run(caller).ending, Ending::Exit);
    EXPECT_TRUE(g.violations().empty()) << g.report();
    // As a hardware handler during the idle loop it pushes on the shell's
    // stack, which is the foreground's there.
    m.setVector(0x0D, m.vector(0x60));
    m.raiseIrq(5);
    m.idle(100);
    EXPECT_EQ(m.readWord({tsr.psp, 0x102}), 3);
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

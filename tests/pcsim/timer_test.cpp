// The timer: IRQ 0 every N instructions, the BIOS tick handler counting in
// the BIOS data area, calling int 1Ch and sending its EOI; periodic and
// scheduled device IRQs.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

TEST(Timer, TicksEveryPeriodCountingCallingInt1CAndSendingEoi) {
    MachineConfig c;
    c.timerPeriod = 1000;
    Machine m(c);
    auto& user = m.hookVector(0x1C);
    uint32_t before = m.timerTicks();
    m.idle(10500);
    EXPECT_EQ(m.timerTicks() - before, 10u);
    EXPECT_EQ(user.calls, 10u);
    auto eois = m.portLog().writesTo(0x20);
    ASSERT_EQ(eois.size(), 10u);
    for (const auto& e : eois) {
        EXPECT_EQ(e.value, 0x20u);
        EXPECT_EQ(e.at.segment, layout::romSegment);
    }
    EXPECT_EQ(m.pic().primary.isr, 0);
}

TEST(Timer, OffMeansNoTicks) {
    MachineConfig c;
    c.timerPeriod = 0;
    Machine m(c);
    m.idle(100000);
    EXPECT_EQ(m.timerTicks(), 0u);
}

TEST(Timer, MaskedTimerLineHoldsTheTick) {
    MachineConfig c;
    c.timerPeriod = 1000;
    Machine m(c);
    m.picDevice().write(0x21, 0x01);
    m.idle(5500);
    EXPECT_EQ(m.timerTicks(), 0u);
    EXPECT_EQ(m.pic().primary.irr & 1, 1);
}

TEST(DeviceIrqs, PeriodicAndScheduledRequests) {
    MachineConfig c;
    c.timerPeriod = 0;
    Machine m(c);
    auto& dev = m.installRoutine(0x0D, RoutineScript().eoiPrimary());
    auto& sec = m.installRoutine(0x75, RoutineScript().eoiFor(13));
    m.raiseIrqEvery(5, 2000);
    m.raiseIrqAt(13, m.instructions() + 700);
    m.idle(10100);
    EXPECT_EQ(dev.calls, 5u);
    EXPECT_EQ(sec.calls, 1u);
    m.stopRaising(5);
    m.idle(10000);
    EXPECT_EQ(dev.calls, 5u);
}

TEST(DeviceIrqs, DefaultHandlersAcknowledgeTheirControllers) {
    MachineConfig c;
    c.timerPeriod = 0;
    Machine m(c);
    for (int line : {3, 4, 5, 7, 9, 10, 11, 12, 15}) m.raiseIrq(line);
    m.idle(2000);
    EXPECT_EQ(m.pic().primary.isr, 0);
    EXPECT_EQ(m.pic().secondary.isr, 0);
    EXPECT_EQ(m.pic().primary.irr, 0);
    EXPECT_EQ(m.pic().secondary.irr, 0);
}

}  // namespace
}  // namespace pcsim

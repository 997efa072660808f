// Interrupt dispatch through the vector table: frames and IRET, chaining,
// hardware delivery with IF and the STI / MOV SS / POP SS shadows,
// controller priority, EOI and cascade as the processor sees them.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

MachineConfig quiet() {
    MachineConfig c;
    c.timerPeriod = 0;
    return c;
}

TEST(Dispatch, SoftwareIntClearsIfAndTfAndIretRestoresEveryFlag) {
    Machine m(quiet());
    auto& routine = m.installRoutine(0x60, RoutineScript().recordRegisters());
    auto& watch = m.watchVector(0x60);
    auto r = runFixture(m, "intflow.com", "i");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    ASSERT_EQ(routine.calls, 1u);
    ASSERT_EQ(watch.calls.size(), 1u);
    const HandlerCall& call = watch.calls[0];
    EXPECT_FALSE(call.hardware);
    EXPECT_EQ(call.entry.flags & (flag::CF | flag::DF | flag::IF), flag::CF | flag::DF | flag::IF);
    uint32_t inside = routine.recorded.at(0).flags;
    EXPECT_EQ(inside & (flag::IF | flag::TF), 0u);
    EXPECT_EQ(inside & (flag::CF | flag::DF), flag::CF | flag::DF);
    ASSERT_TRUE(call.returned());
    EXPECT_TRUE(call.preservedEverything()) << toString(call.entry) << "\n" << toString(*call.exit);
    // The frame on the routine's stack: IP, CS, FLAGS of the caller.
    EXPECT_EQ(routine.recorded[0].sp(), call.entry.sp() - 6);
    EXPECT_EQ(call.stackDepth(), 6);
    ASSERT_EQ(routine.recordedAt.size(), 1u);
    EXPECT_GE(routine.recordedAt[0], call.enteredAt);
    EXPECT_LT(routine.recordedAt[0], call.returnedAt);
}

TEST(Dispatch, AHookChainsToThePreviousHandlerAndOneIretReturnsToTheProgram) {
    Machine m(quiet());
    auto& first = m.installRoutine(0x60, RoutineScript().recordRegisters());
    auto& hook = m.hookVector(0x60);
    EXPECT_EQ(hook.previous, first.entry);
    EXPECT_EQ(m.vector(0x60), hook.entry);
    auto& watch = m.watchVector(0x60);
    auto r = runFixture(m, "intflow.com", "i");
    ASSERT_EQ(r.ending, Ending::Exit);
    EXPECT_EQ(hook.calls, 1u);
    EXPECT_EQ(first.calls, 1u);
    // The routine behind the hook is entered with the frame the hook got.
    ASSERT_EQ(hook.entries.size(), 1u);
    EXPECT_EQ(hook.entries[0].sssp(), first.recorded.at(0).sssp());
    ASSERT_EQ(watch.calls.size(), 1u);
    EXPECT_TRUE(watch.calls[0].preservedEverything());
}

TEST(Dispatch, HooksAndChainingRoutinesOnAnEmptyVectorReturn) {
    Machine m(quiet());
    ASSERT_TRUE(m.vector(0x60).isNull());
    auto& chaining = m.installRoutine(0x60, RoutineScript().recordRegisters().chainToPrevious());
    auto& hook = m.hookVector(0x60);
    EXPECT_TRUE(chaining.previous.isNull());
    auto r = runFixture(m, "intflow.com", "i");
    EXPECT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(hook.calls, 1u);
    EXPECT_EQ(chaining.calls, 1u);
}

struct ShadowCase {
    const char* tail;
    std::vector<uint8_t> bytesBefore;  // the code right before where IRQ 5 is taken
};

class Shadows : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(Shadows, IrqIsTakenAtTheFirstBoundaryAllowed) {
    Machine m(quiet());
    m.installRoutine(0x61, RoutineScript().raiseIrq(5));
    auto& device = m.installRoutine(0x0D, RoutineScript().eoiPrimary());
    auto& watch = m.watchVector(0x0D);
    auto r = runFixture(m, "intflow.com", GetParam().tail);
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    ASSERT_EQ(device.calls, 1u);
    ASSERT_EQ(watch.calls.size(), 1u);
    const auto& call = watch.calls[0];
    EXPECT_TRUE(call.hardware);
    EXPECT_EQ(call.irq, 5);
    const auto& want = GetParam().bytesBefore;
    auto got = m.readBytes({call.entry.cs, uint16_t(call.entry.ip - want.size())}, want.size());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(call.preservedEverything());
}

INSTANTIATE_TEST_SUITE_P(Cases, Shadows,
                         ::testing::Values(ShadowCase{"s", {0xFB, 0x90}},              // STI; NOP |
                                           ShadowCase{"m", {0xFB, 0x8E, 0xD0, 0x90}},  // STI; MOV SS,AX; NOP |
                                           ShadowCase{"p", {0xFB, 0x17, 0x90}},        // STI; POP SS; NOP |
                                           ShadowCase{"f", {0xCD, 0x61}}),  // INT 61h |  (IRET has no shadow)
                         [](const auto& info) { return std::string("tail_") + info.param.tail; });

TEST(Delivery, AShadowSurvivesARunStoppedInsideIt) {
    auto setUp = [](Machine& m) {
        m.installRoutine(0x61, RoutineScript().raiseIrq(5));
        m.installRoutine(0x0D, RoutineScript().eoiPrimary());
        return &m.watchVector(0x0D);
    };
    Machine first(quiet());
    auto* w1 = setUp(first);
    uint64_t start = first.instructions();
    ASSERT_EQ(runFixture(first, "intflow.com", "s").ending, Ending::Exit);
    ASSERT_EQ(w1->calls.size(), 1u);
    uint64_t taken = w1->calls[0].enteredAt - start;  // the boundary after STI; NOP

    // Stop at the boundary right after the STI, then go on.
    Machine second(quiet());
    auto* w2 = setUp(second);
    auto r = runFixture(second, "intflow.com", "s", taken - 1);
    ASSERT_EQ(r.ending, Ending::BudgetExhausted);
    EXPECT_EQ(second.readByte({r.stoppedAt.segment, uint16_t(r.stoppedAt.offset - 1)}), 0xFB);
    ASSERT_EQ(second.resume().ending, Ending::Exit);
    ASSERT_EQ(w2->calls.size(), 1u);
    EXPECT_EQ(w2->calls[0].entry.ip, w1->calls[0].entry.ip);
}

TEST(Delivery, ControllerChangesMadeDirectlyBetweenRunsCount) {
    Machine m(quiet());
    auto& irq6 = m.installRoutine(0x0E, RoutineScript().eoiPrimary());
    m.raiseIrq(6);
    m.picDevice().write(0x21, 0x40);  // masked behind the machine's back
    m.idle(100);
    EXPECT_EQ(irq6.calls, 0u);
    EXPECT_EQ(m.pic().primary.isr, 0);  // no spurious interrupt either
    m.picDevice().write(0x21, 0x00);
    m.idle(100);
    EXPECT_EQ(irq6.calls, 1u);
    m.picDevice().raise(6);
    m.idle(100);
    EXPECT_EQ(irq6.calls, 2u);
}

// A routine that raises its own line after its EOI is entered again right
// after its IRET: on every entry with raiseIrq, on the first one only with
// raiseIrqOnce.
TEST(Delivery, ARoutineRaisesALineOnEveryEntryOrOnItsFirstOnly) {
    for (const bool once : {true, false}) {
        SCOPED_TRACE(once ? "raiseIrqOnce" : "raiseIrq");
        Machine m(quiet());
        RoutineScript script = RoutineScript().eoiPrimary();
        if (once)
            script.raiseIrqOnce(5);
        else
            script.raiseIrq(5);
        auto& device = m.installRoutine(0x0D, script);
        auto& watch = m.watchVector(0x0D);
        m.raiseIrq(5);
        m.idle(1000);
        if (once) {
            ASSERT_EQ(device.calls, 2u);
            ASSERT_EQ(watch.calls.size(), 2u);
            ASSERT_TRUE(watch.calls[0].returned());
            EXPECT_EQ(watch.calls[1].entry.csip(), watch.calls[0].exit->csip()) << "taken right after the IRET";
            EXPECT_EQ(m.pic().primary.irr, 0);
            EXPECT_EQ(m.pic().primary.isr, 0);
        } else {
            EXPECT_GT(device.calls, 10u);
        }
    }
}

TEST(Delivery, NothingIsTakenWhileIfIsClear) {
    Machine m(quiet());
    m.installRoutine(0x61, RoutineScript().raiseIrq(5));
    auto& device = m.installRoutine(0x0D, RoutineScript().eoiPrimary());
    auto r = runFixture(m, "intflow.com", "c");
    ASSERT_EQ(r.ending, Ending::Exit);
    EXPECT_EQ(device.calls, 0u);
    EXPECT_EQ(m.pic().primary.irr, 0x20);
    // The request is still latched and is taken once the shell idles.
    m.idle(100);
    EXPECT_EQ(device.calls, 1u);
}

TEST(Delivery, HardwareHandlerPreservesStateAndReportsItsStackDepth) {
    Machine m(quiet());
    auto& device = m.installRoutine(0x0D, RoutineScript().recordRegisters().eoiPrimary());
    auto& watch = m.watchVector(0x0D);
    m.raiseIrq(5);
    m.idle(200);
    ASSERT_EQ(device.calls, 1u);
    ASSERT_EQ(watch.calls.size(), 1u);
    const auto& call = watch.calls[0];
    EXPECT_TRUE(call.preservedEverything());
    EXPECT_EQ(device.recorded[0].flags & flag::IF, 0u);
    EXPECT_NE(call.entry.flags & flag::IF, 0u);
    // The frame (6 bytes) and the EOI step's PUSHF, PUSH AX, PUSH DX.
    EXPECT_EQ(call.stackDepth(), 12);
    EXPECT_EQ(m.pic().primary.isr, 0);
}

TEST(Delivery, PendingLinesAreTakenInPriorityOrder) {
    Machine m(quiet());
    auto& irq3 = m.installRoutine(0x0B, RoutineScript().eoiPrimary());
    auto& irq4 = m.installRoutine(0x0C, RoutineScript().eoiPrimary());
    auto& irq10 = m.installRoutine(0x72, RoutineScript().eoiFor(10));
    auto& w3 = m.watchVector(0x0B);
    auto& w4 = m.watchVector(0x0C);
    auto& w10 = m.watchVector(0x72);
    m.raiseIrq(4);
    m.raiseIrq(10);  // through line 2: above 3 and 4
    m.raiseIrq(3);
    m.idle(500);
    ASSERT_EQ(irq3.calls, 1u);
    ASSERT_EQ(irq4.calls, 1u);
    ASSERT_EQ(irq10.calls, 1u);
    EXPECT_LT(w10.calls[0].enteredAt, w3.calls[0].enteredAt);
    EXPECT_LT(w3.calls[0].enteredAt, w4.calls[0].enteredAt);
}

TEST(Delivery, AHandlerWithoutEoiBlocksItsLevelAndBelow) {
    Machine m(quiet());
    auto& irq3 = m.installRoutine(0x0B, RoutineScript());  // no EOI
    auto& irq5 = m.installRoutine(0x0D, RoutineScript().eoiPrimary());
    auto& irq1 = m.installRoutine(0x09, RoutineScript().eoiPrimary());
    m.raiseIrq(3);
    m.idle(100);
    m.raiseIrq(5);
    m.raiseIrq(1);
    m.idle(100);
    EXPECT_EQ(irq3.calls, 1u);
    EXPECT_EQ(irq1.calls, 1u);  // higher priority still gets through
    EXPECT_EQ(irq5.calls, 0u);
    EXPECT_EQ(m.pic().primary.isr, 0x08);
}

TEST(Delivery, SecondaryEoiAloneLeavesTheCascadeLineInServiceOnThePrimary) {
    Machine m(quiet());
    auto& irq10 = m.installRoutine(0x72, RoutineScript().eoiSecondary());
    auto& irq3 = m.installRoutine(0x0B, RoutineScript().eoiPrimary());
    m.raiseIrq(10);
    m.idle(100);
    ASSERT_EQ(irq10.calls, 1u);
    EXPECT_EQ(m.pic().secondary.isr, 0x00);
    EXPECT_EQ(m.pic().primary.isr, 0x04);
    m.raiseIrq(3);
    m.idle(100);
    EXPECT_EQ(irq3.calls, 0u);
}

TEST(Delivery, RoutineMaskStepsChangeTheMaskThroughThePorts) {
    Machine m(quiet());
    auto& r = m.installRoutine(0x0D, RoutineScript().maskLine(5).unmaskLine(11).eoiPrimary());
    m.picDevice().write(0xA1, 0x08);
    m.raiseIrq(5);
    uint64_t start = m.instructions();
    m.idle(200);
    ASSERT_EQ(r.calls, 1u);
    EXPECT_EQ(m.pic().primary.imr, 0x20);
    EXPECT_EQ(m.pic().secondary.imr, 0x00);
    auto writes21 = m.portLog().writesTo(0x21);
    ASSERT_FALSE(writes21.empty());
    EXPECT_EQ(writes21.back().value, 0x20u);
    EXPECT_GE(writes21.back().instruction, start);
    EXPECT_EQ(writes21.back().at.segment, layout::scaffoldSegment);
    // Masked now: a second request waits in IRR.
    m.raiseIrq(5);
    m.idle(100);
    EXPECT_EQ(r.calls, 1u);
    EXPECT_EQ(m.pic().primary.irr, 0x20);
}

TEST(Delivery, RoutineThatEnablesInterruptsIsInterruptedByAHigherLine) {
    Machine m(quiet());
    auto& slow = m.installRoutine(0x0D, RoutineScript().eoiPrimary().enableInterrupts().raiseIrq(3).spend(50));
    auto& fast = m.installRoutine(0x0B, RoutineScript().eoiPrimary());
    auto& w5 = m.watchVector(0x0D);
    auto& w3 = m.watchVector(0x0B);
    m.raiseIrq(5);
    m.idle(500);
    ASSERT_EQ(slow.calls, 1u);
    ASSERT_EQ(fast.calls, 1u);
    EXPECT_GT(w3.calls[0].enteredAt, w5.calls[0].enteredAt);
    EXPECT_LT(w3.calls[0].returnedAt, w5.calls[0].returnedAt);
    EXPECT_GT(w5.calls[0].stackDepth(), w3.calls[0].stackDepth());
}

}  // namespace
}  // namespace pcsim

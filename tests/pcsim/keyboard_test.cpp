// The BIOS keyboard: int 16h on the 16-word ring buffer with and without
// the enhanced functions, scripted key presses through IRQ 1, Ctrl-Break.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

MachineConfig keyboard(bool enhanced) {
    MachineConfig c;
    c.enhancedKeyboard = enhanced;
    c.timerPeriod = 5000;
    return c;
}

TEST(Keyboard, EnhancedStoreFillsFifteenSlotsThenReportsFull) {
    Machine m(keyboard(true));
    auto r = runFixture(m, "kbd.com", "f");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, "0000000000000001abcdefghijklmno");
}

TEST(Keyboard, WithoutEnhancedFunctionsStoreAndReadChangeNothing) {
    Machine m(keyboard(false));
    auto r = runFixture(m, "kbd.com", "f");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, "????????????????");
    EXPECT_TRUE(m.keyBuffer().empty());
}

struct ProbeCase {
    bool enhanced;
    const char* shown;
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, FindsTheMarkerOnlyWithEnhancedFunctionsAndLeavesTheBufferEmpty) {
    Machine m(keyboard(GetParam().enhanced));
    // A key typed ahead, before the program starts.
    m.typeKeyAt(keys::ascii('x'), m.instructions() + 1);
    auto r = runFixture(m, "kbd.com", "p");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, GetParam().shown);
    EXPECT_TRUE(m.keyBuffer().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Probe, ::testing::Values(ProbeCase{true, "E"}, ProbeCase{false, "B"}));

TEST(Keyboard, QueuedKeysArePressedWhenTheProgramWaits) {
    Machine m(keyboard(true));
    m.typeText("ok");
    auto r = runFixture(m, "kbd.com", "w");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, "ok");
    EXPECT_EQ(m.keysNotYetPressed(), 0u);
}

TEST(Keyboard, TimedKeyArrivesWhileTheProgramWaitsAndTimePasses) {
    Machine m(keyboard(true));
    uint64_t at = m.instructions() + 30000;
    m.typeKeyAt(keys::ascii('1'), at);
    m.typeKeyAt(keys::ascii('2'), at + 10000);
    auto r = runFixture(m, "kbd.com", "w");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, "12");
    EXPECT_GE(m.instructions(), at + 10000);
}

TEST(Keyboard, WaitWithNoKeyLeftEndsTheRun) {
    Machine m(keyboard(true));
    m.typeKey(keys::ascii('a'));
    auto r = runFixture(m, "kbd.com", "w");
    EXPECT_EQ(r.ending, Ending::WaitingForKey);
    EXPECT_EQ(r.console, "a");
}

TEST(Keyboard, KeysPressedTogetherAllReachTheBufferUntilItIsFull) {
    Machine m(keyboard(true));
    uint64_t at = m.instructions() + 10;
    for (char c = 'a'; c < 'a' + 16; ++c) m.typeKeyAt(keys::ascii(c), at);
    m.idle(5000);
    auto buffer = m.keyBuffer();
    ASSERT_EQ(buffer.size(), 15u);
    EXPECT_EQ(buffer.front() & 0xFF, 'a');
    EXPECT_EQ(buffer.back() & 0xFF, 'o');
}

TEST(Keyboard, CtrlBreakCallsInt1BAndLeavesAZeroWordInAnEmptiedBuffer) {
    Machine m(keyboard(true));
    auto& hook = m.hookVector(0x1B);
    m.typeKeyAt(keys::ascii('a'), m.instructions() + 10);
    m.typeKeyAt(keys::CtrlBreak, m.instructions() + 100);
    m.idle(1000);
    EXPECT_EQ(hook.calls, 1u);
    EXPECT_EQ(m.keyBuffer(), std::vector<uint16_t>{0x0000});
    EXPECT_EQ(m.readByte({0x0040, 0x0071}) & 0x80, 0x80);
}

}  // namespace
}  // namespace pcsim

namespace pcsim {
namespace {

TEST(DosInput, WaitsForKeysEchoesWith01hAndPasses07hCtrlCThrough) {
    Machine m;
    m.typeText("ab");
    m.typeKey(keys::CtrlC);
    auto r = test::runFixture(m, "dosin.com");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, "ab");
    EXPECT_EQ(r.exitCode, 3);
}

TEST(DosInput, CtrlCWhile08hWaitsEndsTheProgram) {
    Machine m;
    m.typeKey(keys::ascii('a'));
    m.typeKey(keys::CtrlC);
    auto r = test::runFixture(m, "dosin.com");
    EXPECT_EQ(r.ending, Ending::CtrlC) << r.describe();
    EXPECT_EQ(r.console, "a^C\r\n");
}

TEST(DosInput, WaitWithNoKeyLeftEndsTheRun) {
    Machine m;
    auto r = test::runFixture(m, "dosin.com");
    EXPECT_EQ(r.ending, Ending::WaitingForKey);
    m.typeText("xyz");
    auto done = m.resume();
    EXPECT_EQ(done.ending, Ending::Exit);
    EXPECT_EQ(done.console, "xy");
    EXPECT_EQ(done.exitCode, 'z');
}

TEST(KeyboardController, Int09hReadsTheScanCodeFromPort60h) {
    Machine m;
    m.typeKeyAt(keys::ascii('a'), m.instructions() + 5);
    m.typeKeyAt(keys::CtrlBreak, m.instructions() + 500);
    m.idle(1000);
    auto reads = m.portLog().readsFrom(0x60);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].value, 0x1Eu);
    EXPECT_EQ(reads[1].value, 0x46u);
    EXPECT_EQ(reads[0].at.segment, layout::romSegment);
}

}  // namespace
}  // namespace pcsim

namespace pcsim {
namespace {

TEST(Keyboard, QueuedKeysWaitWhileTheKeyboardLineIsMasked) {
    Machine m;
    m.typeText("ab");
    m.picDevice().write(0x21, 0x02);
    auto r = test::runFixture(m, "kbd.com", "w", 50000);
    EXPECT_EQ(r.ending, Ending::BudgetExhausted) << r.describe();
    // One key waits in the controller, the other is still queued.
    EXPECT_EQ(m.keysNotYetPressed(), 2u);
    m.picDevice().write(0x21, 0x00);
    auto done = m.resume(50000);
    EXPECT_EQ(done.ending, Ending::Exit) << done.describe();
    EXPECT_EQ(done.console, "ab");
}

}  // namespace
}  // namespace pcsim

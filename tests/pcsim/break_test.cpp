// Ctrl-C and Ctrl-Break as DOS handles them: checks during console output
// and, with BREAK on, at other functions; int 23h ends the program or, when
// a handler returns, DOS goes on.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

std::string chunk(char digit) { return std::string(20, digit); }

TEST(CtrlC, DuringOutputEndsTheProgramThroughTheDefaultHandler) {
    Machine m;
    m.typeKeyAfterOutput(keys::CtrlC, 30);
    auto r = runFixture(m, "ctrlc.com", "o");
    EXPECT_EQ(r.ending, Ending::CtrlC) << r.describe();
    EXPECT_EQ(r.console, chunk('0') + std::string(10, '1') + "^C\r\n");
    // The program's memory is released as at any other end.
    ASSERT_EQ(m.memoryChain().size(), 1u);
}

TEST(CtrlC, AHandlerThatReturnsLetsDosRepeatTheInterruptedWrite) {
    Machine m;
    auto& handler = m.installRoutine(0x23, RoutineScript());
    m.typeKeyAfterOutput(keys::CtrlC, 30);
    auto r = runFixture(m, "ctrlc.com", "o");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(handler.calls, 1u);
    std::string want = chunk('0') + std::string(10, '1') + "^C\r\n";
    for (char d = '1'; d <= '9'; ++d) want += chunk(d);
    EXPECT_EQ(r.console, want);
}

TEST(CtrlC, AKeyForOutputAlreadyWrittenIsPressedAtOnce) {
    Machine m;
    ASSERT_EQ(runFixture(m, "hello.com").ending, Ending::Exit);
    m.typeKeyAfterOutput(keys::CtrlC, 3);
    m.idle(1000);
    EXPECT_EQ(m.keyBuffer(), std::vector<uint16_t>{0x2E03});
}

TEST(CtrlC, AHandlerReturningWithRetfAndCarrySetEndsTheProgram) {
    Machine m;
    m.typeKeyAfterOutput(keys::CtrlC, 25);
    auto r = runFixture(m, "ctrlcret.com", "s");
    EXPECT_EQ(r.ending, Ending::CtrlC) << r.describe();
    EXPECT_EQ(r.console, "0123456789012345678901234^C\r\n");
    // DOS restored the program's int 23h from its PSP on the way out.
    EXPECT_EQ(m.vector(0x23).segment, layout::romSegment);
}

TEST(CtrlC, AHandlerReturningWithRetfAndCarryClearLetsDosGoOn) {
    Machine m;
    m.typeKeyAfterOutput(keys::CtrlC, 25);
    auto r = runFixture(m, "ctrlcret.com", "c");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    // The third write is cut by ^C and made again in full.
    EXPECT_EQ(r.console.substr(0, 29), "0123456789012345678901234^C\r\n");
    EXPECT_EQ(r.console.size(), 25u + 4u + 80u);
}

TEST(CtrlC, WithBreakOnAnyFunctionNotices) {
    Machine m;
    m.typeKeyAt(keys::CtrlC, m.instructions() + 3000);
    auto r = runFixture(m, "ctrlc.com", "b");
    EXPECT_EQ(r.ending, Ending::CtrlC) << r.describe();
    EXPECT_TRUE(m.breakState());
}

TEST(CtrlC, WithBreakOffOnlyConsoleFunctionsNotice) {
    Machine m;
    m.typeKeyAt(keys::CtrlC, m.instructions() + 3000);
    auto r = runFixture(m, "ctrlc.com", "n");
    EXPECT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(m.keyBuffer(), std::vector<uint16_t>{0x2E03});
}

TEST(CtrlC, CtrlBreakReachesDosThroughItsInt1BHandler) {
    Machine m;
    m.typeKeyAfterOutput(keys::CtrlBreak, 50);
    auto r = runFixture(m, "ctrlc.com", "o");
    EXPECT_EQ(r.ending, Ending::CtrlC) << r.describe();
    EXPECT_EQ(r.console.substr(0, 50), chunk('0') + chunk('1') + std::string(10, '2'));
}

TEST(CtrlC, CtrlBreakIsLostWhenInt1BIsTakenOver) {
    Machine m;
    auto& ignore = m.installRoutine(0x1B, RoutineScript());
    m.typeKeyAfterOutput(keys::CtrlBreak, 50);
    auto r = runFixture(m, "ctrlc.com", "o");
    EXPECT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(ignore.calls, 1u);
    EXPECT_EQ(r.console.size(), 200u);
}

TEST(BreakState, Function33hReadsAndSetsIt) {
    Machine m;
    auto r = runFixture(m, "ctrlc.com", "s");
    ASSERT_EQ(r.ending, Ending::Exit);
    EXPECT_EQ(r.console, "01");
    EXPECT_TRUE(m.breakState());
}

}  // namespace
}  // namespace pcsim

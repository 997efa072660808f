// Running programs: console capture, the ways a program ends, the budget,
// the PSP and environment DOS builds, and several programs in turn.
#include <gtest/gtest.h>

#include <random>

#include "fixture.h"

namespace pcsim {
namespace {

using test::fixture;
using test::runFixture;

TEST(Programs, ConsoleCapturesFunction09hAnd40hByteForByte) {
    Machine m;
    auto r = runFixture(m, "hello.com");
    EXPECT_EQ(r.ending, Ending::Exit);
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_EQ(r.console, std::string("Hello\r\n\xC9\xCD\xBB\x07\r\n"));
    EXPECT_EQ(m.console(), r.console);
}

struct EndingCase {
    const char* tail;
    Ending ending;
    uint8_t code;
    TerminateVia via;
};

class Endings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(Endings, AreReportedAsTheProgramEnded) {
    const auto& c = GetParam();
    MachineConfig cfg;
    cfg.timerPeriod = 1000;
    Machine m(cfg);
    auto r = runFixture(m, "ends.com", c.tail, 200000);
    EXPECT_EQ(r.ending, c.ending) << r.describe();
    EXPECT_EQ(r.exitCode, c.code);
    EXPECT_EQ(r.via, c.via);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, Endings,
                         ::testing::Values(EndingCase{"x", Ending::Exit, 42, TerminateVia::None},
                                           EndingCase{"t", Ending::Terminate, 0, TerminateVia::Int20},
                                           EndingCase{"p", Ending::Terminate, 0, TerminateVia::PspOffset0},
                                           EndingCase{"r", Ending::Terminate, 0, TerminateVia::PspOffset0},
                                           EndingCase{"z", Ending::Terminate, 0, TerminateVia::Function00},
                                           EndingCase{"k", Ending::KeepResident, 3, TerminateVia::None},
                                           EndingCase{"l", Ending::BudgetExhausted, 0, TerminateVia::None},
                                           EndingCase{"w", Ending::WaitingForKey, 0, TerminateVia::None},
                                           EndingCase{"h", Ending::Halted, 0, TerminateVia::None},
                                           EndingCase{"s", Ending::Exit, 5, TerminateVia::None},
                                           EndingCase{"d", Ending::Fault, 0, TerminateVia::None}),
                         [](const auto& info) { return std::string("tail_") + info.param.tail; });

TEST(Programs, BudgetStopsAHangAtTheBudget) {
    Machine m;
    uint64_t before = m.instructions();
    auto r = runFixture(m, "ends.com", "l", 12345);
    EXPECT_EQ(r.ending, Ending::BudgetExhausted);
    EXPECT_EQ(r.instructions, 12345u);
    EXPECT_EQ(m.instructions() - before, 12345u);
}

TEST(Programs, KeepResidentKeepsDxParagraphsAndReleasesNothingElse) {
    Machine m;
    auto r = runFixture(m, "ends.com", "k");
    ASSERT_EQ(r.ending, Ending::KeepResident);
    EXPECT_EQ(r.residentParagraphs, 0x20);
    bool found = false;
    for (const auto& b : m.memoryChain()) {
        if (b.segment() == r.psp) {
            found = true;
            EXPECT_EQ(b.owner, r.psp);
            EXPECT_EQ(b.paragraphs, 0x20);
        }
    }
    EXPECT_TRUE(found);
}

TEST(Programs, ExitReleasesEveryBlockOfTheProgram) {
    Machine m;
    auto before = m.memoryChain();
    auto r = runFixture(m, "ends.com", "x");
    ASSERT_EQ(r.ending, Ending::Exit);
    EXPECT_EQ(m.memoryChain(), before);
}

TEST(Programs, SeveralProgramsInTurnShareVectorsAndMemory) {
    Machine m;
    auto before = m.vectors();
    auto tsr = runFixture(m, "tsr.com");
    ASSERT_EQ(tsr.ending, Ending::KeepResident) << tsr.describe();
    auto changes = diff(before, m.vectors());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].vector, 0x60);
    EXPECT_EQ(changes[0].after, (FarPtr{tsr.psp, 0x104}));
    // Its environment is gone; 20h paragraphs from the PSP stay.
    auto chain = m.memoryChain();
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_TRUE(chain[0].isFree());
    EXPECT_EQ(chain[1].owner, tsr.psp);
    EXPECT_EQ(chain[1].paragraphs, 0x20);
    for (int call = 1; call <= 3; ++call) {
        auto r = runFixture(m, "call60.com");
        ASSERT_EQ(r.ending, Ending::Exit);
        EXPECT_EQ(r.exitCode, call);
        EXPECT_NE(r.psp, tsr.psp);
    }
    EXPECT_EQ(m.memoryChain(), chain);
}

TEST(Programs, WaitingForAKeyCanBeResumedOnceAKeyIsTyped) {
    Machine m;
    auto r = runFixture(m, "ends.com", "w");
    ASSERT_EQ(r.ending, Ending::WaitingForKey);
    m.typeKey(keys::ascii('q'));
    auto done = m.resume(100000);
    EXPECT_EQ(done.ending, Ending::Exit);
    EXPECT_EQ(done.exitCode, 'q');
}

TEST(Programs, AnUnreadableProgramFailsToLoadWithAReason) {
    Machine m;
    auto r = m.run("/nonexistent/PROG.EXE");
    EXPECT_EQ(r.ending, Ending::LoadFailed);
    EXPECT_NE(r.error.find("cannot read"), std::string::npos);
}

TEST(Programs, ArbitraryBytesEndWithinTheBudget) {
    std::mt19937 rng(20261220);
    MachineConfig cfg;
    cfg.timerPeriod = 700;
    for (int i = 0; i < 120; ++i) {
        Machine m(cfg);
        RunOptions o;
        o.program = "NOISE.COM";
        o.image = std::vector<uint8_t>(256);
        for (auto& b : *o.image) b = uint8_t(rng());
        o.budget = 20000;
        auto r = m.run(o);
        ASSERT_NE(r.ending, Ending::LoadFailed);
        ASSERT_LE(r.instructions, 20000u);
        ASSERT_LE(m.instructions(), 20000u);
    }
}

}  // namespace
}  // namespace pcsim

namespace pcsim {
namespace {

// Where standard output leads, as 4400h reports it and as writes through
// handle 1, 02h and 09h find it; handle 2 stays the console throughout and
// carries the fixture's reports.
std::string Report(uint8_t carry, uint16_t word) { return {char(carry), char(word & 0xFF), char(word >> 8)}; }

struct StandardOutputCase {
    const char* name;
    StandardOutput out;
    std::string wordBefore;  // 4400h on handle 1 before any write
    std::string written;     // 40h on handle 1
    bool onConsole;          // "AB" and "CD" shown
    std::string redirected;  // what NUL or the file took
    std::string wordAfter;   // 4400h on handle 1 after the writes
};

void PrintTo(const StandardOutputCase& c, std::ostream* out) { *out << c.name; }

class StandardOutputs : public ::testing::TestWithParam<StandardOutputCase> {};

TEST_P(StandardOutputs, DeviceWordAndWhereTheBytesGo) {
    const StandardOutputCase& c = GetParam();
    Machine m;
    RunOptions o;
    o.program = test::fixture("stdout.com");
    o.standardOutput = c.out;
    auto r = m.run(o);
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    const std::string handle2 = Report(0, 0x80D3);
    const std::string handle7 = Report(1, 6);
    const std::string ab = c.onConsole ? "AB" : "";
    const std::string cd = c.onConsole ? "CD" : "";
    EXPECT_EQ(r.console, c.wordBefore + handle2 + handle7 + ab + c.written + cd + c.wordAfter);
    EXPECT_EQ(r.redirected, c.redirected);
}

INSTANTIATE_TEST_SUITE_P(Redirections, StandardOutputs,
                         ::testing::Values(StandardOutputCase{"Console", StandardOutput::Console, Report(0, 0x80D3),
                                                              Report(0, 2), true, "", Report(0, 0x80D3)},
                                           // NUL: a character device without the console bits.
                                           StandardOutputCase{"Nul", StandardOutput::Nul, Report(0, 0x8084),
                                                              Report(0, 2), false, "ABCD", Report(0, 0x8084)},
                                           // A file on C:: bit 7 clear, drive 2 (so bit 1 set), bit 6 until written.
                                           StandardOutputCase{"File", StandardOutput::File, Report(0, 0x0042),
                                                              Report(0, 2), false, "ABCD", Report(0, 0x0002)},
                                           // Closed: error 6 for 4400h and 40h; 02h and 09h write nowhere.
                                           StandardOutputCase{"Closed", StandardOutput::Closed, Report(1, 6),
                                                              Report(1, 6), false, "", Report(1, 6)}),
                         [](const ::testing::TestParamInfo<StandardOutputCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SmallerDosFunctions, OutputPspStatusAndInt27h) {
    Machine m;
    auto r = test::runFixture(m, "misc.com");
    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();
    EXPECT_EQ(r.console, std::string("ABP\x00Z", 5));
    EXPECT_EQ(r.residentParagraphs, 0x21);
}

}  // namespace
}  // namespace pcsim

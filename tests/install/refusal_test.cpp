// The ways installation refuses: a wrong IRQ pair, DOS 1, a copy already
// installed, no free identifier; and the identifier search passing by what
// is not a copy of this program.
#include <gtest/gtest.h>

#include "install/scenario.h"
#include "harness/velotar_image.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;

std::vector<std::uint8_t> OurSignature()
{
    const velotar::test::VelotarImage image{velotar::test::VelotarExe()};
    const std::vector<std::uint8_t> bytes = image.Image();
    return {bytes.begin(), bytes.begin() + kSignatureLength};
}

struct PairError {
    const char* tail;
    std::string_view text;
};

class WrongIrqPair : public ::testing::TestWithParam<PairError> {};

TEST_P(WrongIrqPair, TextPromptAndNothingChanged)
{
    Machine m{ConfigWithArmedCom1()};
    const MachineSnapshot before = Snapshot(m);
    m.typeKey(pcsim::keys::Enter);

    const pcsim::RunResult r = RunVelotar(m, GetParam().tail);

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 0);
    const std::string shown = std::string(GetParam().text) + "\r\n" + kPrompt;
    EXPECT_NE(r.console.find(shown), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("successfully installed"), std::string::npos);
    EXPECT_EQ(Differences(before, Snapshot(m)), "");
}

INSTANTIATE_TEST_SUITE_P(Installation, WrongIrqPair,
                         ::testing::Values(PairError{"/I5", kMissingIrqText}, PairError{"/1 /M", kMissingIrqText},
                                           PairError{"/I4 /I4 /1", kRepeatedIrqText},
                                           PairError{"/I10 /I10 /M", kRepeatedIrqText}));

TEST(Installation, DosOneGetsFatalMessageZeroAndTheTerminateEntry)
{
    pcsim::MachineConfig config = ConfigWithArmedCom1();
    config.dos = pcsim::dos_version::v1;
    Machine m{config};
    const MachineSnapshot before = Snapshot(m);

    const pcsim::RunResult r = RunVelotar(m, "/I5 /I4 /1");

    ASSERT_EQ(r.ending, Ending::Terminate) << r.describe();
    EXPECT_EQ(r.via, pcsim::TerminateVia::PspOffset0);
    EXPECT_NE(r.console.find(FatalText(0)), std::string::npos) << r.console;
    EXPECT_EQ(Differences(before, Snapshot(m)), "");
}

// A copy is installed (active or suspended): a second installation says so,
// ends with exit code 1 and touches no vector and no port.
class AlreadyInstalled : public ::testing::TestWithParam<bool> {};

TEST_P(AlreadyInstalled, FatalMessageOneAndNothingTouched)
{
    const bool suspended = GetParam();
    Machine m{ConfigWithArmedCom1()};
    ASSERT_EQ(RunVelotar(m, "/I5 /I4 /M").ending, Ending::KeepResident);
    if (suspended) {
        ASSERT_EQ(RunMpxctl(m, "S"), "C0 S 04\r\n");
    }
    const MachineSnapshot before = Snapshot(m);
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, "/I10 /I3 /1");

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.console.find(FatalText(1)), std::string::npos) << r.console;
    EXPECT_EQ(Differences(before, Snapshot(m)), "");
    EXPECT_TRUE(NonControllerAccesses(m.portLog().since(start)).empty());
}

INSTANTIATE_TEST_SUITE_P(Installation, AlreadyInstalled, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Suspended" : "Active";
                         });

TEST(Installation, EveryIdentifierTakenGivesExitCodeTwo)
{
    pcsim::MachineConfig config = ConfigWithArmedCom1();
    std::vector<std::uint8_t> otherText = OurSignature();
    otherText[0] = 'X';
    for (unsigned id = 0xC0; id <= 0xFF; ++id) {
        // Other programs answer in the ways programs do: FFh with a text of
        // their own, or some other non-zero AL.
        const std::uint8_t al = (id % 2 == 0) ? 0xFF : 0x01;
        config.multiplexPrograms.push_back(pcsim::MultiplexProgram{static_cast<std::uint8_t>(id), al, otherText});
    }
    Machine m{config};
    const MachineSnapshot before = Snapshot(m);
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, "/I5 /I4 /1 /M");

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.console.find(FatalText(2)), std::string::npos) << r.console;
    EXPECT_EQ(Differences(before, Snapshot(m)), "");
    EXPECT_TRUE(NonControllerAccesses(m.portLog().since(start)).empty());
    // The last identifier was asked too.
    ASSERT_NE(m.multiplexProgram(0xFF), nullptr);
    EXPECT_FALSE(m.multiplexProgram(0xFF)->calls.empty());
}

// A program on C0h answering FFh with a text that differs from ours in one
// byte is another program: installation goes on and takes C1h. The same
// text in full is taken for a copy.
struct ForeignText {
    int changedByte;  // -1: our text unchanged
    std::uint8_t expectedIdentifier;
    int expectedExit;  // -1: stays resident
};

class TextOnC0 : public ::testing::TestWithParam<ForeignText> {};

TEST_P(TextOnC0, OnlyTheFull86BytesMakeACopy)
{
    const ForeignText p = GetParam();
    std::vector<std::uint8_t> text = OurSignature();
    if (p.changedByte >= 0) {
        text[static_cast<std::size_t>(p.changedByte)] ^= 0x20;
    }
    pcsim::MachineConfig config;
    config.multiplexPrograms.push_back(pcsim::MultiplexProgram{0xC0, 0xFF, text});
    Machine m{config};

    const pcsim::RunResult r = RunVelotar(m, "/I5 /I4");

    if (p.expectedExit < 0) {
        ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();
        EXPECT_EQ(ReadBlock(m, r.psp).multiplexId, p.expectedIdentifier);
    } else {
        ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
        EXPECT_EQ(r.exitCode, p.expectedExit);
    }
}

INSTANTIATE_TEST_SUITE_P(Installation, TextOnC0,
                         ::testing::Values(ForeignText{0, 0xC1, -1}, ForeignText{8, 0xC1, -1},
                                           ForeignText{85, 0xC1, -1}, ForeignText{-1, 0, 1}),
                         [](const ::testing::TestParamInfo<ForeignText>& info) {
                             return info.param.changedByte < 0 ? std::string("SameText")
                                                               : "Byte" + std::to_string(info.param.changedByte);
                         });

// A copy that an earlier removal left in memory, stopped, no longer
// answers: a new installation does not see it and takes the same
// identifier.
TEST(Installation, CopyLeftInertByARemovalIsNotSeen)
{
    Machine m;
    LeaveCopyStopped(m, "/I5 /I4");

    const pcsim::RunResult r = RunVelotar(m, "/I10 /I3");

    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe() << "\n" << r.console;
    EXPECT_EQ(ReadBlock(m, r.psp).multiplexId, 0xC0);
    EXPECT_EQ(RunMpxctl(m, "Q"), "C0 Q FF 00 0A 03\r\n");
    EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
}

}  // namespace
}  // namespace velotar::install

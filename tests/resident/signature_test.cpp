// The 86-byte signature as the real VELOTAR.EXE checks it: a copy installed
// on C0h is recognised by a second run only when every byte of its text
// equals the program's own.
#include <gtest/gtest.h>

#include "machine_view.h"
#include "installed_copy.h"
#include "harness/velotar_start.h"

namespace velotar::test {
namespace {

using pcsim::Machine;

constexpr uint8_t kCopyId = 0xC0;

struct Installation {
    Installation() : machine(WithoutTimer()), copy(machine) {}
    pcsim::RunResult Run()
    {
        const VelotarOutcome outcome = StartVelotar(machine, {.tail = "/I10 /I5"});
        EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
        return outcome.result;
    }

    Machine machine;
    InstalledCopy copy;
};

TEST(Signature, AnIdenticalCopyIsRecognisedAsInstalled)
{
    Installation i;
    const pcsim::RunResult r = i.Run();
    EXPECT_EQ(r.ending, pcsim::Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.console.find("A copy of Velotar is already installed!"), std::string::npos) << r.console;
}

class OneByteDiffers : public testing::TestWithParam<unsigned> {};

TEST_P(OneByteDiffers, IsAnotherProgramAndTheNextIdentifierIsTaken)
{
    Installation i;
    ASSERT_EQ(i.copy.MultiplexId(), kCopyId);
    // A copy of another build or another program, which no command line
    // makes: one byte of the installed copy's text changed directly.
    const unsigned at = GetParam();
    i.copy.SetByte(at, uint8_t(i.copy.Byte(at) ^ 0x20));

    const pcsim::RunResult r = i.Run();
    ASSERT_EQ(r.ending, pcsim::Ending::KeepResident) << r.describe() << "\n" << r.console;
    const pcsim::FarPtr block{uint16_t(r.psp + 0x10), 0};
    EXPECT_EQ(i.machine.readByte({block.segment, uint16_t(offsetof(ResidentBlock, multiplexId))}), kCopyId + 1);
}

// The first and last bytes, the blank behind the product name, and one in
// the middle of the notice.
INSTANTIATE_TEST_SUITE_P(Positions, OneByteDiffers, testing::Values(0u, 7u, 43u, 85u),
                         [](const auto& info) { return "Byte" + std::to_string(info.param); });

}  // namespace
}  // namespace velotar::test

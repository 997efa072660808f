// IRQ pairs across the two controllers: what the block holds, what the
// report says, and that the device's interrupt reaches the software's
// routine and leaves both controllers acknowledged.
#include <gtest/gtest.h>

#include "install/scenario.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;

struct Pair {
    int hardware;
    int software;
    std::uint8_t hardwareVector;
    std::uint8_t softwareVector;
    std::uint16_t hardwareBit;
    std::uint16_t softwareBit;
    const char* digits;  // the report's two numbers as written
};

class IrqPair : public ::testing::TestWithParam<Pair> {};

TEST_P(IrqPair, BlockReportAndRedirectedInterrupts)
{
    const Pair p = GetParam();
    Machine m;
    // The software's routine on its own line, acknowledging its controller
    // as a driver for that line does.
    pcsim::SoftwareRoutine& software = m.installRoutine(p.softwareVector, DriverRoutine(p.software));
    const std::string tail = "/I" + std::to_string(p.hardware) + " /I" + std::to_string(p.software);

    const pcsim::RunResult r = RunVelotar(m, tail);

    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();
    const ResidentBlock block = ReadBlock(m, r.psp);
    EXPECT_EQ(Record(block, kHardwareRecord).vectorNumber, p.hardwareVector);
    EXPECT_EQ(m.readByte(ProgramSymbol(r.psp, "softwareVector")), p.softwareVector);
    EXPECT_EQ(block.hardwareBit, p.hardwareBit);
    EXPECT_EQ(block.softwareBit, p.softwareBit);
    EXPECT_EQ(m.vector(p.hardwareVector), ProgramSymbol(r.psp, "RedirectHandler"));
    const std::string report = InstallReport(p.hardware, p.software);
    ASSERT_GE(r.console.size(), report.size());
    EXPECT_EQ(r.console.substr(r.console.size() - report.size()), report);
    EXPECT_NE(r.console.find(std::string("on IRQ ") + p.digits), std::string::npos);

    // The software enables its line (and the cascade); the device's line
    // follows. Two interrupts in turn both arrive, so the first one left no
    // controller in service.
    pcsim::PicState pic = m.pic();
    std::uint16_t mask = pic.maskWord();
    mask = static_cast<std::uint16_t>(mask & ~p.softwareBit & ~0x0004);
    m.picDevice().write(0x21, static_cast<std::uint8_t>(mask));
    m.picDevice().write(0xA1, static_cast<std::uint8_t>(mask >> 8));
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    ASSERT_EQ(m.pic().maskWord() & p.hardwareBit, 0) << "the device's line did not follow the software's";

    for (unsigned n = 1; n <= 2; ++n) {
        m.raiseIrq(p.hardware);
        ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
        EXPECT_EQ(software.calls, n);
        EXPECT_EQ(m.pic().primary.isr, 0);
        EXPECT_EQ(m.pic().secondary.isr, 0);
    }
    // Everything the controllers were told, by Velotar, the routine and the
    // BIOS, is something pcsim carries out as a real 8259A would.
    EXPECT_EQ(pcsim::describe(m.picDevice().unmodelledCommands()), "");
}

INSTANTIATE_TEST_SUITE_P(AcrossControllers, IrqPair,
                         ::testing::Values(Pair{10, 3, 0x72, 0x0B, 0x0400, 0x0008, "10\r\n"},
                                           Pair{10, 5, 0x72, 0x0D, 0x0400, 0x0020, "10\r\n"},
                                           Pair{9, 3, 0x71, 0x0B, 0x0200, 0x0008, "9\r\n"}),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                             return "Irq" + std::to_string(info.param.hardware) + "To" +
                                    std::to_string(info.param.software);
                         });

}  // namespace
}  // namespace velotar::install

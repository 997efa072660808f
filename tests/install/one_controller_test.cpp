// A copy on a PC/XT, whose one interrupt controller leaves ports A0h-BFh to
// the NMI mask register: installation, redirected interrupts, ticks,
// suspension, the busy path, the stand-in and removal never touch those
// ports, and NMI stays enabled (80h) throughout. On an AT the handlers keep
// their accesses to the secondary as built.
#include <gtest/gtest.h>

#include "install/scenario.h"
#include "support/secondary_ports.h"
#include "harness/velotar_image.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;
using velotar::test::Controllers;

constexpr int kDeviceIrq = 3;
constexpr int kSoftwareIrq = 4;
constexpr std::uint8_t kDeviceBit = 1u << kDeviceIrq;
constexpr std::uint8_t kSoftwareBit = 1u << kSoftwareIrq;
constexpr std::uint16_t kIdle = 20'000;

// The XT with its timer ticking every 5000 instructions, so that an idle
// period of kIdle holds several ticks.
pcsim::MachineConfig Xt()
{
    pcsim::MachineConfig config = pcsim::xtMachine();
    config.timerPeriod = 5000;
    return config;
}

void ExpectNmiMaskUntouched(const Machine& m)
{
    EXPECT_TRUE(m.portLog().forRange(0xA0, 0xBF).empty());
    EXPECT_EQ(m.nmiMask(), std::optional<std::uint8_t>(0x80));
}

std::size_t EoisTo20hSince(const Machine& m, std::uint64_t from)
{
    std::size_t n = 0;
    for (const pcsim::PortAccess& a : m.portLog().since(from)) {
        n += a.isOut && a.port == 0x20 && a.value == 0x20 ? 1 : 0;
    }
    return n;
}

TEST(OneController, AWholeLifeLeavesTheNmiMaskAlone)
{
    Machine m(Xt());
    pcsim::HandlerWatch& device = m.watchVector(pcsim::vectorOfIrq(kDeviceIrq));
    pcsim::SoftwareRoutine& software = m.installRoutine(pcsim::vectorOfIrq(kSoftwareIrq), DriverRoutine(kSoftwareIrq));
    const MachineSnapshot before = Snapshot(m);
    const pcsim::RunResult install = RunVelotar(m, "/I3 /I4");
    ASSERT_EQ(install.ending, Ending::KeepResident);
    const std::uint16_t psp = install.psp;
    m.out(0x21, 0x00);

    // A redirected interrupt with the masks unchanged.
    m.raiseIrq(kDeviceIrq);
    m.idle(kIdle);
    EXPECT_EQ(software.calls, 1u);
    EXPECT_EQ(m.pic().primary.isr, 0);

    // The software masks its line from the foreground: the ticks mask the
    // device's too (bits disagreeing, then agreeing), and open it again.
    m.out(0x21, kSoftwareBit);
    m.idle(kIdle);
    EXPECT_EQ(m.pic().primary.imr, kSoftwareBit | kDeviceBit);
    m.out(0x21, kDeviceBit);
    m.idle(kIdle);
    EXPECT_EQ(m.pic().primary.imr, 0);

    // A routine that masks another line: the handler writes 21h itself.
    pcsim::SoftwareRoutine& masking = m.installRoutine(pcsim::vectorOfIrq(kSoftwareIrq),
                                                       pcsim::RoutineScript().maskLine(6).eoiPrimary());
    std::uint64_t from = m.instructions();
    m.raiseIrq(kDeviceIrq);
    m.idle(200);
    EXPECT_EQ(masking.calls, 1u);
    EXPECT_EQ(m.pic().primary.imr, 1u << 6);
    std::vector<std::uint8_t> copyWrites;
    for (const pcsim::PortAccess& a : m.portLog().since(from)) {
        if (a.isOut && a.port == 0x21 && a.at.segment == ImageSegment(psp)) {
            copyWrites.push_back(std::uint8_t(a.value));
        }
    }
    EXPECT_EQ(copyWrites, std::vector<std::uint8_t>{1u << 6});
    m.out(0x21, 0x00);

    // The busy path: the routine raises the device's line again and opens
    // interrupts; the second interrupt is dropped and ended on 20h alone.
    pcsim::SoftwareRoutine& reraising = m.installRoutine(
        pcsim::vectorOfIrq(kSoftwareIrq), pcsim::RoutineScript().raiseIrq(kDeviceIrq).enableInterrupts().eoiPrimary());
    const std::size_t deviceCalls = device.calls.size();
    from = m.instructions();
    m.raiseIrq(kDeviceIrq);
    m.idle(500);
    EXPECT_EQ(reraising.calls, 1u);
    EXPECT_EQ(device.calls.size(), deviceCalls + 2);
    EXPECT_EQ(EoisTo20hSince(m, from), 2u);  // the routine's, and the dropped interrupt's
    EXPECT_EQ(m.pic().primary.isr, 0);

    // Suspended: the device's interrupts reach the BIOS's handler.
    ASSERT_EQ(RunMpxctl(m, "S"), "C0 S 04\r\n");
    m.raiseIrq(kDeviceIrq);
    m.idle(kIdle);
    EXPECT_EQ(reraising.calls, 1u);
    EXPECT_EQ(m.pic().primary.isr, 0);
    ASSERT_EQ(RunMpxctl(m, "R"), "C0 R 03\r\n");
    m.idle(kIdle);
    m.setVector(pcsim::vectorOfIrq(kSoftwareIrq), before.vectors.entries[pcsim::vectorOfIrq(kSoftwareIrq)]);

    const pcsim::RunResult removal = RunVelotar(m, "/D");
    ASSERT_EQ(removal.ending, Ending::Exit) << removal.describe();
    EXPECT_NE(removal.console.find(kRemovedText), std::string::npos) << removal.console;
    EXPECT_EQ(Differences(before, Snapshot(m), Masks::Ignored), "");
    EXPECT_GT(m.timerTicks(), 10u);
    ExpectNmiMaskUntouched(m);
}

// An empty device vector gets EndDeviceInterrupt as the previous handler:
// with the copy suspended it ends each interrupt on 20h alone.
TEST(OneController, StandInOnAnEmptyVectorEndsOnThePrimaryAlone)
{
    Machine m(Xt());
    m.setVector(pcsim::vectorOfIrq(kDeviceIrq), pcsim::FarPtr{0, 0});
    m.installRoutine(pcsim::vectorOfIrq(kSoftwareIrq), DriverRoutine(kSoftwareIrq));
    const pcsim::RunResult install = RunVelotar(m, "/I3 /I4");
    ASSERT_EQ(install.ending, Ending::KeepResident);
    EXPECT_EQ(PreviousHandler(Record(ReadBlock(m, install.psp), kHardwareRecord)),
              ProgramSymbol(install.psp, "EndDeviceInterrupt"));
    ASSERT_EQ(RunMpxctl(m, "S"), "C0 S 04\r\n");
    m.out(0x21, 0x00);
    const std::uint64_t from = m.instructions();
    m.raiseIrq(kDeviceIrq);
    m.idle(200);
    EXPECT_EQ(EoisTo20hSince(m, from), 1u);
    EXPECT_EQ(m.pic().primary.isr, 0);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    ASSERT_EQ(RunVelotar(m, "/D").ending, Ending::Exit);
    ExpectNmiMaskUntouched(m);
}

// An 8088 PC whose BIOS has no int 15h C0h is a one-controller machine too.
TEST(OneController, PcWithoutConfigurationServiceLeavesTheNmiMaskAlone)
{
    pcsim::MachineConfig config = Xt();
    config.systemConfig.supported = false;
    Machine m(config);
    pcsim::SoftwareRoutine& software = m.installRoutine(pcsim::vectorOfIrq(kSoftwareIrq), DriverRoutine(kSoftwareIrq));
    ASSERT_EQ(RunVelotar(m, "/I2 /I4").ending, Ending::KeepResident);
    m.out(0x21, 0x00);
    m.raiseIrq(2);
    m.idle(kIdle);
    EXPECT_EQ(software.calls, 1u);
    ASSERT_EQ(RunVelotar(m, "/D").ending, Ending::Exit);
    ExpectNmiMaskUntouched(m);
}

struct CodeCase {
    const char* name;
    pcsim::MachineConfig config;
    const char* tail;
    std::uint8_t softwareVector;
    Controllers controllers;
};

std::ostream& operator<<(std::ostream& out, const CodeCase& c)
{
    return out << c.name;
}

class HandlerCode : public ::testing::TestWithParam<CodeCase> {};

// The handlers' code in the copy is the image's, its INT operand filled, and
// on one controller the four port sites rewritten: nothing else moved.
TEST_P(HandlerCode, IsTheImagesWithTheSitesOfItsMachine)
{
    const CodeCase& c = GetParam();
    Machine m(c.config);
    const pcsim::RunResult install = RunVelotar(m, c.tail);
    ASSERT_EQ(install.ending, Ending::KeepResident);
    const std::uint32_t start = sizeof(ResidentBlock);
    const std::uint32_t end = velotar::test::Map().At("__resident_end");
    const std::vector<std::uint8_t> image = velotar::test::VelotarImage(velotar::test::VelotarExe()).Image();
    std::vector<std::uint8_t> expected = velotar::test::AsInstalled({image.begin(), image.begin() + end},
                                                                    c.controllers);
    expected.at(velotar::test::SymbolOffset("softwareVector")) = c.softwareVector;
    expected.erase(expected.begin(), expected.begin() + start);
    EXPECT_EQ(m.readBytes(pcsim::FarPtr{ImageSegment(install.psp), std::uint16_t(start)}, end - start), expected);
}

pcsim::MachineConfig At()
{
    return pcsim::MachineConfig{};
}

INSTANTIATE_TEST_SUITE_P(Machines, HandlerCode,
                         ::testing::Values(CodeCase{"Xt", Xt(), "/I3 /I4", 0x0C, Controllers::One},
                                           CodeCase{"At", At(), "/I10 /I5", 0x0D, Controllers::Two}),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velotar::install

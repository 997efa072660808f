// The device line across installation and removal: its mask bit is put back
// as it was before the installation, and an empty hardware vector never
// receives an interrupt, neither from a suspended or stopped copy nor after
// the removal.
#include <gtest/gtest.h>

#include <algorithm>

#include "install/scenario.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;

constexpr int kDeviceIrq = 10;   // on the secondary controller: mask bit 2 of port A1h
constexpr int kSoftwareIrq = 5;  // open while the copy runs, so the follower opens line 10
constexpr std::uint8_t kDeviceVector = 0x72;
constexpr std::uint16_t kDeviceBit = 1u << kDeviceIrq;

void SetLineMask(Machine& m, int irq, bool masked)
{
    const std::uint16_t port = irq < 8 ? 0x21 : 0xA1;
    const std::uint8_t bit = std::uint8_t(1u << (irq & 7));
    const pcsim::PicState pic = m.pic();
    const std::uint8_t imr = irq < 8 ? pic.primary.imr : pic.secondary.imr;
    m.picDevice().write(port, std::uint8_t(masked ? imr | bit : imr & ~bit));
}

bool LineMasked(const Machine& m, int irq)
{
    return (m.pic().maskWord() & (1u << irq)) != 0;
}

struct LineCase {
    const char* name;
    bool maskedBefore;
    bool emptyVector;  // vector 72h 0000h:0000h before the installation
    bool stoppedCopy;  // another program hooks the timer: the copy stays in memory
    bool maskedAfter;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c)
{
    return out << c.name;
}

class DeviceLineAfterRemoval : public ::testing::TestWithParam<LineCase> {};

// The copy ran long enough for the follower to open line 10 (the software's
// line 5 is open). The removal then writes the line's bit back in the same
// interrupts-disabled section as the vectors, before them, and changes no
// other mask bit.
TEST_P(DeviceLineAfterRemoval, MaskBitAsBeforeTheInstallation)
{
    const LineCase& c = GetParam();
    Machine m;
    if (c.emptyVector) {
        m.setVector(kDeviceVector, pcsim::FarPtr{0, 0});
    }
    pcsim::SoftwareRoutine& software = m.installRoutine(pcsim::vectorOfIrq(kSoftwareIrq), DriverRoutine(kSoftwareIrq));
    SetLineMask(m, kSoftwareIrq, false);
    SetLineMask(m, kDeviceIrq, c.maskedBefore);
    const pcsim::FarPtr vectorBefore = m.vector(kDeviceVector);

    ASSERT_EQ(RunVelotar(m, "/I10 /I5").ending, Ending::KeepResident);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    ASSERT_FALSE(LineMasked(m, kDeviceIrq)) << "the follower did not open the device line";
    if (c.stoppedCopy) {
        m.hookVector(0x08);
    }
    const std::uint16_t masksBefore = m.pic().maskWord();
    pcsim::HandlerWatch& dos = m.watchVector(0x21);
    pcsim::HandlerWatch& ticks = m.watchVector(0x08);
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, "/D");

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_NE(r.console.find(c.stoppedCopy ? kLeftInMemoryText : kRemovedText), std::string::npos) << r.console;
    EXPECT_EQ(LineMasked(m, kDeviceIrq), c.maskedAfter);
    EXPECT_EQ(m.pic().maskWord() & ~kDeviceBit, masksBefore & ~kDeviceBit) << "another mask bit changed";

    // One write, to the device line's own controller, with interrupts
    // disabled from before it until the last vector is back.
    std::vector<pcsim::PortAccess> maskWrites;
    for (const pcsim::PortAccess& a : m.portLog().since(start)) {
        if (a.isOut && (a.port == 0x21 || a.port == 0xA1)) {
            maskWrites.push_back(a);
        }
    }
    ASSERT_EQ(maskWrites.size(), 1u);
    EXPECT_EQ(maskWrites[0].port, 0xA1);
    std::vector<DosCall> restores;
    for (const DosCall& call : DosCallsSince(dos, start)) {
        if (call.function == kDosSetVector && call.al != 0x1B && call.al != 0x23) {
            restores.push_back(call);
        }
    }
    if (c.stoppedCopy) {
        EXPECT_TRUE(restores.empty());
    } else {
        ASSERT_EQ(restores.size(), 3u);
        EXPECT_LT(maskWrites[0].instruction, restores.front().at) << "the mask bit came after a vector";
        for (const DosCall& call : restores) {
            EXPECT_FALSE(call.interruptsEnabled) << "vector " << std::hex << int(call.al);
        }
        EXPECT_EQ(m.vector(kDeviceVector), vectorBefore);
    }
    // No timer tick came between the write and the last restore.
    const std::uint64_t sectionEnd = restores.empty() ? maskWrites[0].instruction : restores.back().returnedAt;
    for (const pcsim::HandlerCall& tick : ticks.calls) {
        EXPECT_FALSE(tick.enteredAt >= maskWrites[0].instruction && tick.enteredAt <= sectionEnd);
    }

    // The machine survives device interrupts on the line as it was left.
    const std::uint32_t routineCalls = software.calls;
    m.raiseIrq(kDeviceIrq);
    EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    if (!c.stoppedCopy) {
        EXPECT_EQ(software.calls, routineCalls) << "the removed copy still redirected";
    }
}

INSTANTIATE_TEST_SUITE_P(Removal, DeviceLineAfterRemoval,
                         ::testing::Values(LineCase{"MaskedBefore", true, false, false, true},
                                           LineCase{"OpenBeforeWithAHandler", false, false, false, false},
                                           LineCase{"OpenBeforeOntoAnEmptyVector", false, true, false, true},
                                           LineCase{"MaskedBeforeCopyLeftStopped", true, false, true, true},
                                           LineCase{"OpenBeforeCopyLeftStopped", false, false, true, false}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A handler that was on the device's vector before the installation, with
// the line open, receives the device's interrupts again after the removal.
TEST(Removal, PreviousHandlerOfAnOpenLineServesItAgain)
{
    Machine m;
    pcsim::SoftwareRoutine& previous = m.installRoutine(kDeviceVector, DriverRoutine(kDeviceIrq));
    m.installRoutine(pcsim::vectorOfIrq(kSoftwareIrq), DriverRoutine(kSoftwareIrq));
    SetLineMask(m, kSoftwareIrq, false);
    SetLineMask(m, kDeviceIrq, false);
    ASSERT_EQ(RunVelotar(m, "/I10 /I5").ending, Ending::KeepResident);
    ASSERT_EQ(RunVelotar(m, "/D").exitCode, 0);

    m.raiseIrq(kDeviceIrq);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(previous.calls, 1u);
    EXPECT_EQ(m.pic().primary.isr | m.pic().secondary.isr, 0);
}

// The hardware vector was empty at installation and the copy is suspended
// while the software's line is open: the device's interrupt is ended on its
// own controller (A0h, then 20h) and nothing else runs.
TEST(Suspended, EmptyHardwareVectorGetsTheInterruptEnded)
{
    Machine m;
    m.setVector(kDeviceVector, pcsim::FarPtr{0, 0});
    pcsim::SoftwareRoutine& software = m.installRoutine(pcsim::vectorOfIrq(kSoftwareIrq), DriverRoutine(kSoftwareIrq));
    SetLineMask(m, kSoftwareIrq, false);
    const pcsim::RunResult install = RunVelotar(m, "/I10 /I5");
    ASSERT_EQ(install.ending, Ending::KeepResident) << install.describe();
    EXPECT_EQ(PreviousHandler(Record(ReadBlock(m, install.psp), kHardwareRecord)),
              ProgramSymbol(install.psp, "EndDeviceInterrupt"));
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    ASSERT_FALSE(LineMasked(m, kDeviceIrq));
    ASSERT_EQ(RunMpxctl(m, "S"), "C0 S 04\r\n");
    pcsim::HandlerWatch& device = m.watchVector(kDeviceVector);

    m.raiseIrq(kDeviceIrq);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);

    ASSERT_EQ(device.calls.size(), 1u);
    const pcsim::HandlerCall& call = device.calls[0];
    ASSERT_TRUE(call.returned());
    EXPECT_TRUE(call.preservedEverything());
    std::vector<std::pair<std::uint16_t, std::uint32_t>> writes;
    for (const pcsim::PortAccess& a : m.portLog().since(call.enteredAt)) {
        if (a.instruction <= call.returnedAt && a.isOut) {
            writes.emplace_back(a.port, a.value);
        }
    }
    EXPECT_EQ(writes, (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{0xA0, 0x20}, {0x20, 0x20}}));
    EXPECT_EQ(software.calls, 0u);
    EXPECT_EQ(m.pic().primary.isr | m.pic().secondary.isr, 0);
}

}  // namespace
}  // namespace velotar::install

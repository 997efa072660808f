// The mouse driver, the multiplex chain and the serial ports as a program
// meets them.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

TEST(Mouse, PresentDriverAnswersResetAndCountsCalls) {
    MachineConfig c;
    c.mouseDriver = true;
    c.mouseButtons = 3;
    Machine m(c);
    auto r = runFixture(m, "devices.com", "m");
    ASSERT_EQ(r.ending, Ending::Exit);
    EXPECT_EQ(r.console, std::string("\xFF\xFF\x03\x00", 4));
    EXPECT_EQ(m.mouseCalls(), 2u);
    EXPECT_EQ(m.mouseCallAx(), (std::vector<uint16_t>{0x0000, 0x0003}));
}

TEST(Mouse, WithoutADriverTheVectorIsEmpty) {
    Machine m;
    EXPECT_TRUE(m.vector(0x33).isNull());
    auto r = runFixture(m, "devices.com", "m");
    EXPECT_EQ(r.console, "N");
    EXPECT_EQ(m.mouseCalls(), 0u);
}

TEST(Multiplex, OtherProgramsAnswerTheirIdentifiersAndPassTheRestOn) {
    MachineConfig c;
    c.multiplexPrograms = {{0xC1, 0xFF, {'A', 'B', 'C', 'D'}}, {0xC2, 0x01, {}}};
    Machine m(c);
    auto r = runFixture(m, "devices.com", "x");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    // C0h: DOS's handler leaves AL = 00h; C1h: FFh and its signature;
    // C2h: its own reply; C3h: nobody.
    EXPECT_EQ(r.console, std::string("\x00\xFF"
                                     "ABCD"
                                     "\x01\x00",
                                     8));
    const auto* c1 = m.multiplexProgram(0xC1);
    ASSERT_NE(c1, nullptr);
    ASSERT_EQ(c1->calls.size(), 2u);
    EXPECT_EQ(c1->calls[0].ax(), 0xC100);
    EXPECT_EQ(c1->calls[1].ax(), 0xC101);
    EXPECT_EQ(m.multiplexProgram(0xC2)->calls.size(), 1u);
}

TEST(Multiplex, ProgramsOnAnEmptyChainEndItThemselves) {
    MachineConfig c;
    c.dos = dos_version::v2;
    c.multiplexPrograms = {{0xC2, 0x01, {}}};
    Machine m(c);
    auto r = runFixture(m, "devices.com", "x");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, std::string("\x00\x00\x01\x00", 4));
}

TEST(Multiplex, VectorIsEmptyBeforeDos3OrWhenConfiguredSo) {
    MachineConfig dos2;
    dos2.dos = dos_version::v2;
    EXPECT_TRUE(Machine(dos2).vector(0x2F).isNull());
    MachineConfig empty;
    empty.multiplexVector = MultiplexVector::Empty;
    Machine m(empty);
    EXPECT_EQ(runFixture(m, "devices.com", "x").console, "E");
    EXPECT_FALSE(Machine().vector(0x2F).isNull());
}

TEST(Uart, RegistersFollowWritesWithTheDivisorLatchAndAreLogged) {
    MachineConfig c;
    c.uarts = {{0x3F8, UartRegisters{}}};
    c.uarts[0].initial.ier = 0x05;
    c.uarts[0].initial.mcr = 0x0B;
    Machine m(c);
    auto r = runFixture(m, "devices.com", "u");
    ASSERT_EQ(r.ending, Ending::Exit);
    EXPECT_EQ(r.console, std::string("\x05\x0B", 2));
    const auto& regs = m.uart(0x3F8)->registers();
    EXPECT_EQ(regs.ier, 0x00);
    EXPECT_EQ(regs.mcr, 0x03);
    EXPECT_EQ(regs.dll, 0x01);
    EXPECT_EQ(regs.dlm, 0x00);
    EXPECT_EQ(regs.lcr, 0x03);
    auto ier = m.portLog().forPort(0x3F9);
    ASSERT_EQ(ier.size(), 3u);
    EXPECT_FALSE(ier[0].isOut);
    EXPECT_EQ(ier[0].value, 0x05u);
    EXPECT_TRUE(ier[1].isOut);
    EXPECT_EQ(ier[1].value, 0x00u);
    EXPECT_TRUE(ier[2].isOut);  // DLM while DLAB was set
    EXPECT_LT(ier[0].instruction, ier[1].instruction);
    EXPECT_EQ(m.readWord({0x0040, 0x0000}), 0x3F8);
    EXPECT_EQ(m.uartAccesses(0x3F8).size(), 10u);
}

TEST(Uart, IerWritesReachTheDivisorLatchWhileDlabIsSet) {
    Uart u(0x2F8, {});
    u.write(0x2FB, 0x83);
    u.write(0x2F9, 0x12);
    u.write(0x2FB, 0x03);
    EXPECT_EQ(u.registers().dlm, 0x12);
    EXPECT_EQ(u.read(0x2F9), 0x00);
    u.write(0x2F9, 0xFF);
    EXPECT_EQ(u.read(0x2F9), 0x0F);  // an 8250 has four interrupt enable bits
}

}  // namespace
}  // namespace pcsim

namespace pcsim {
namespace {

TEST(ConfigTable, ReturnsTheConfiguredModelAndFeatureByte) {
    MachineConfig c;
    c.systemConfig.model = 0xFE;
    c.systemConfig.feature1 = 0x02;
    Machine m(c);
    auto r = test::runFixture(m, "devices.com", "c");
    EXPECT_EQ(r.console, std::string("N\xFE\x02", 3));
}

TEST(ConfigTable, UnsupportedSetsCarryAndAh86h) {
    MachineConfig c;
    c.systemConfig.supported = false;
    Machine m(c);
    auto r = test::runFixture(m, "devices.com", "c");
    EXPECT_EQ(r.console, std::string("C\x86", 2));
}

struct VersionCase {
    DosVersion version;
    std::string shown;
    Ending ending;
    uint8_t code;
};

class DosVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(DosVersions, ReportTheVersionAndDos1LacksTheNewFunctions) {
    MachineConfig c;
    c.dos = GetParam().version;
    Machine m(c);
    auto r = test::runFixture(m, "devices.com", "v");
    EXPECT_EQ(r.console, GetParam().shown);
    EXPECT_EQ(r.ending, GetParam().ending) << r.describe();
    EXPECT_EQ(r.exitCode, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DosVersions,
    ::testing::Values(VersionCase{dos_version::v1, std::string("\x00\x30", 2), Ending::Terminate, 0},
                      VersionCase{dos_version::v2, std::string("\x02\x00", 2), Ending::Exit, 9},
                      VersionCase{dos_version::v33, std::string("\x03\x1E", 2), Ending::Exit, 9},
                      VersionCase{dos_version::v50, std::string("\x05\x00", 2), Ending::Exit, 9},
                      VersionCase{dos_version::v622, std::string("\x06\x16", 2), Ending::Exit, 9}));

}  // namespace
}  // namespace pcsim

namespace pcsim {
namespace {

TEST(UartInterrupts, ReachTheLineOnlyWithTheirIerBitAndOut2) {
    MachineConfig c;
    c.timerPeriod = 0;
    Machine m(c);
    auto& com1 = m.installRoutine(0x0C, RoutineScript().eoiPrimary());
    Uart& u = *m.uart(0x3F8);
    EXPECT_EQ(u.irq(), 4);
    EXPECT_EQ(m.uart(0x2F8)->irq(), 3);
    EXPECT_FALSE(m.uartInterrupt(0x3F8, UartInterrupt::ReceivedData));  // IER 00h
    u.registers().ier = 0x01;
    EXPECT_FALSE(m.uartInterrupt(0x3F8, UartInterrupt::ReceivedData));      // OUT2 off
    EXPECT_EQ(u.registers().iir, 0x04);                                     // pending inside the UART all the same
    EXPECT_FALSE(m.uartInterrupt(0x3F8, UartInterrupt::TransmitterEmpty));  // not enabled
    u.registers().mcr = 0x08;
    EXPECT_TRUE(m.uartInterrupt(0x3F8, UartInterrupt::ReceivedData));
    m.idle(100);
    EXPECT_EQ(com1.calls, 1u);
    EXPECT_EQ(u.read(0x3FA), 0x04);
    EXPECT_EQ(u.read(0x3FA), 0x01);  // identified once, then nothing pending
}

TEST(UartInterrupts, APortSilencedByAProgramNoLongerInterrupts) {
    MachineConfig c;
    c.uarts = {{0x3F8, UartRegisters{}}};
    c.uarts[0].initial.ier = 0x01;
    c.uarts[0].initial.mcr = 0x0B;
    Machine m(c);
    EXPECT_TRUE(m.uart(0x3F8)->passes(UartInterrupt::ReceivedData));
    ASSERT_EQ(test::runFixture(m, "devices.com", "u").ending, Ending::Exit);
    EXPECT_FALSE(m.uartInterrupt(0x3F8, UartInterrupt::ReceivedData));
    EXPECT_EQ(m.pic().primary.irr & 0x10, 0);
}

// The holding register is always empty: IER bit 1 with OUT2 on holds the
// line up, and it falls again when the bit is cleared, OUT2 goes off, or IIR
// names the interrupt; writing THR brings it back.
TEST(UartInterrupts, HoldingRegisterEmptyIsALevelThatFollowsIerAndOut2) {
    MachineConfig c;
    c.timerPeriod = 0;
    Machine m(c);
    m.picDevice().write(0x21, 0xFF);  // masked: the request stays in IRR
    const auto requested = [&] { return (m.pic().primary.irr & 0x10) != 0; };
    m.out(0x3F9, 0x02);
    EXPECT_FALSE(requested()) << "OUT2 is off";
    m.out(0x3FC, 0x0B);
    EXPECT_TRUE(requested());
    m.out(0x3FC, 0x03);
    EXPECT_FALSE(requested());
    m.out(0x3FC, 0x08);
    EXPECT_TRUE(requested());
    m.out(0x3F9, 0x00);
    EXPECT_FALSE(requested());
    m.out(0x3F9, 0x02);
    EXPECT_TRUE(requested());
    EXPECT_EQ(m.uart(0x3F8)->read(0x3FA), 0x02);
    m.out(0x3FB, 0x03);  // any access lets the bus see the change
    EXPECT_FALSE(requested()) << "IIR named it";
    m.out(0x3F8, 0x41);
    EXPECT_TRUE(requested()) << "a byte sent empties the register again";
    EXPECT_EQ(m.pic().primary.irr & ~0x10, 0);
}

TEST(UartInterrupts, ConfiguredLineOverridesTheStandardOne) {
    MachineConfig c;
    c.uarts = {{0x3F8, UartRegisters{}, 5}, {0x300, UartRegisters{}}};
    c.uarts[0].initial.ier = 0x02;
    c.uarts[0].initial.mcr = 0x08;
    Machine m(c);
    EXPECT_EQ(m.uart(0x300)->irq(), -1);
    EXPECT_TRUE(m.uartInterrupt(0x3F8, UartInterrupt::TransmitterEmpty));
    EXPECT_EQ(m.pic().primary.irr, 0x20);
}

}  // namespace
}  // namespace pcsim

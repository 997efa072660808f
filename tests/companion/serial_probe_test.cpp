// /COM: each port the BIOS data area lists is asked which line it raises,
// through its holding-register interrupt, with every line but 0 and 1
// masked; every register and mask is as before at the end, the masks put
// back only after the line fell.
#include <gtest/gtest.h>

#include <algorithm>

#include "companion/veloctl_run.h"

namespace velotar::companion {
namespace {

using pcsim::Ending;
using pcsim::Machine;

const std::string kAtLines = "IRQ 3-7, 9-12, 14 or 15";

std::string Raises(const std::string& port, int irq, const std::string& velotarSwitch)
{
    return port + " raises IRQ " + std::to_string(irq) + ".\r\n  VELOTAR " + velotarSwitch +
           " silences it when a device must borrow IRQ " + std::to_string(irq) + ".\r\n";
}

struct SerialCase {
    const char* name;
    std::vector<pcsim::UartConfig> uarts;
    std::uint16_t unansweredCom3;  // a BIOS entry for COM3 where no UART is
    std::uint8_t model;
    std::string expected;
};

void PrintTo(const SerialCase& c, std::ostream* out)
{
    *out << c.name;
}

pcsim::UartConfig Uart(std::uint16_t base, int irq = -1, pcsim::UartRegisters initial = {})
{
    return pcsim::UartConfig{base, initial, irq};
}

class SerialProbe : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialProbe, NamesEachPortsLineAndLeavesEverythingAsItWas)
{
    const SerialCase& c = GetParam();
    pcsim::MachineConfig config;
    config.uarts = c.uarts;
    config.systemConfig.model = c.model;
    // A few lines masked, as a BIOS leaves them.
    config.powerOnMasks = {0xB8, 0x8F};
    Machine m(config);
    if (c.unansweredCom3 != 0) {
        m.writeWord(pcsim::FarPtr{0x0040, 0x0004}, c.unansweredCom3);
    }
    std::vector<pcsim::UartRegisters> before;
    for (const pcsim::UartConfig& u : c.uarts) {
        before.push_back(m.uart(u.base)->registers());
    }
    const pcsim::PicState pic = m.pic();

    const test::VelotarOutcome run = RunVeloctl(m, "/COM");
    ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
    EXPECT_EQ(run.result.console, c.expected);
    EXPECT_EQ(run.result.exitCode, 2);
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;
    EXPECT_EQ(m.pic(), pic);
    for (std::size_t i = 0; i < c.uarts.size(); ++i) {
        EXPECT_EQ(m.uart(c.uarts[i].base)->registers(), before[i]) << std::hex << c.uarts[i].base;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, SerialProbe,
    ::testing::Values(SerialCase{"UsualLines",
                                 {Uart(0x3F8), Uart(0x2F8)},
                                 0,
                                 0xFC,
                                 Raises("COM1 (3F8h)", 4, "/1") + Raises("COM2 (2F8h)", 3, "/2")},
                      SerialCase{"OtherLines",
                                 {Uart(0x3F8, 5), Uart(0x2F8, 10), Uart(0x3E0, 15)},
                                 0,
                                 0xFC,
                                 Raises("COM1 (3F8h)", 5, "/1") + Raises("COM2 (2F8h)", 10, "/2") +
                                     Raises("COM3 (3E0h)", 15, "/A3E0")},
                      SerialCase{"MissingAndUnwired",
                                 {Uart(0x3F8), Uart(0x2E0)},
                                 0x3E8,
                                 0xFC,
                                 Raises("COM1 (3F8h)", 4, "/1") + "COM2 (2E0h) raised no interrupt on " + kAtLines +
                                     ".\r\n" + "COM3 (3E8h): no serial port answers there.\r\n"},
                      SerialCase{
                          "LoopbackAndDivisorLatch",
                          {Uart(0x3F8, -1, {.ier = 0x01, .lcr = 0x83, .mcr = 0x0B}), Uart(0x2F8, -1, {.mcr = 0x13})},
                          0,
                          0xFC,
                          Raises("COM1 (3F8h)", 4, "/1") +
                              "COM2 (2F8h) is in loopback mode, which raises no line; left as it is.\r\n"},
                      SerialCase{"OneController",
                                 {Uart(0x3F8), Uart(0x2F8, 7), Uart(0x3E8, 9)},
                                 0,
                                 0xFE,
                                 Raises("COM1 (3F8h)", 4, "/1") + Raises("COM2 (2F8h)", 7, "/2") +
                                     "COM3 (3E8h) raised no interrupt on IRQ 2-7.\r\n"},
                      SerialCase{"NoPorts", {}, 0, 0xFC, "The BIOS lists no serial port.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The conversation with one port in order: LCR first and its DLAB cleared,
// IER and MCR saved, OUT2 set with DTR, RTS and OUT1 kept, IER = 00h (a
// pending interrupt of the port's own falls first), 02h, then 00h, and
// everything written back; the masks go back only after the
// request register showed the line fallen.
TEST(SerialProbe, StepsInOrder)
{
    pcsim::MachineConfig config;
    config.uarts = {Uart(0x3F8, -1, {.ier = 0x05, .lcr = 0x83, .mcr = 0x07})};
    Machine m(config);
    const std::uint64_t from = m.instructions();
    const test::VelotarOutcome run = RunVeloctl(m, "/COM");
    ASSERT_EQ(run.result.exitCode, 2);
    EXPECT_EQ(run.result.console, Raises("COM1 (3F8h)", 4, "/1"));

    struct Access {
        std::uint16_t port;
        bool isOut;
        std::uint32_t value;
        bool operator==(const Access&) const = default;
    };
    std::vector<Access> uart;
    std::vector<pcsim::PortAccess> all = m.portLog().since(from);
    for (const pcsim::PortAccess& a : all) {
        if (a.port >= 0x3F8 && a.port <= 0x3FF) {
            uart.push_back({a.port, a.isOut, a.value});
        }
    }
    EXPECT_EQ(uart, (std::vector<Access>{{0x3FB, false, 0x83},
                                         {0x3FB, true, 0x03},
                                         {0x3F9, false, 0x05},
                                         {0x3FC, false, 0x07},
                                         {0x3FC, true, 0x0F},
                                         {0x3F9, true, 0x00},
                                         {0x3F9, true, 0x02},
                                         {0x3F9, true, 0x00},
                                         {0x3F9, true, 0x05},
                                         {0x3FC, true, 0x07},
                                         {0x3FB, true, 0x83}}));

    // Interrupts off around it all; the masks FCh/FFh while the port is asked.
    const auto maskWrites = [&](std::uint16_t port) {
        std::vector<std::uint32_t> values;
        for (const pcsim::PortAccess& a : all) {
            if (a.isOut && a.port == port) {
                values.push_back(a.value);
            }
        }
        return values;
    };
    EXPECT_EQ(maskWrites(0x21), (std::vector<std::uint32_t>{0xFC, 0x00}));
    EXPECT_EQ(maskWrites(0xA1), (std::vector<std::uint32_t>{0xFF, 0x00}));

    // The first request read after IER = 00h without line 4 comes before
    // the masks are written back.
    // The first access from `from` on that the predicate picks.
    const auto first = [&](std::ptrdiff_t from, auto predicate) {
        return std::find_if(all.begin() + from, all.end(), predicate) - all.begin();
    };
    const auto raised = first(0, [](const pcsim::PortAccess& a) { return a.isOut && a.port == 0x3F9 && a.value == 2; });
    const auto quiet = first(raised,
                             [](const pcsim::PortAccess& a) { return a.isOut && a.port == 0x3F9 && a.value == 0; });
    const auto risen = first(
        0, [](const pcsim::PortAccess& a) { return !a.isOut && a.port == 0x20 && (a.value & 0x10) != 0; });
    const auto fallen = first(
        quiet, [](const pcsim::PortAccess& a) { return !a.isOut && a.port == 0x20 && (a.value & 0x10) == 0; });
    const auto restored = first(
        0, [](const pcsim::PortAccess& a) { return a.isOut && a.port == 0x21 && a.value == 0x00; });
    ASSERT_LT(fallen, static_cast<std::ptrdiff_t>(all.size()));
    EXPECT_LT(raised, risen);
    EXPECT_LT(risen, quiet);
    EXPECT_LT(fallen, restored);
}

// Beside a copy that silenced COM1: the probe finds the port's line and
// leaves it silenced; the errorlevel is the copy's.
TEST(SerialProbe, BesideACopyThatSilencedThePort)
{
    pcsim::MachineConfig config;
    config.uarts = {Uart(0x3F8, -1, {.ier = 0x01, .mcr = 0x0B})};
    Machine m(config);
    const std::uint16_t psp = InstallVelotar(m, "/I5 /I4 /1");
    const pcsim::UartRegisters silenced = m.uart(0x3F8)->registers();
    const test::VelotarOutcome run = RunVeloctl(m, "/COM", {}, psp);
    EXPECT_EQ(run.result.console, Raises("COM1 (3F8h)", 4, "/1"));
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;
    EXPECT_EQ(m.uart(0x3F8)->registers(), silenced);
    EXPECT_EQ(silenced.ier, 0x00);
}

}  // namespace
}  // namespace velotar::companion

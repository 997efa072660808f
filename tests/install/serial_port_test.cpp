// Which serial port the installation silences, and that it touches no
// other: the exact accesses of the run outside the interrupt controllers.
#include <gtest/gtest.h>

#include "install/scenario.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::Machine;

struct PortCase {
    const char* name;
    const char* tail;
    std::vector<std::string> environment;
    std::uint16_t silencedBase;  // 0: no port
    std::uint8_t portSilenced;
};

class SerialPortChoice : public ::testing::TestWithParam<PortCase> {};

TEST_P(SerialPortChoice, SilencesExactlyTheChosenPort)
{
    const PortCase& p = GetParam();
    pcsim::MachineConfig config;
    pcsim::UartRegisters armed;
    armed.ier = kArmedIer;
    armed.mcr = kArmedMcr;
    // Armed ports wherever a case might reach: the two standard ones, 300h
    // and 3E0h.
    config.uarts = {pcsim::UartConfig{0x3F8, armed}, pcsim::UartConfig{0x2F8, armed}, pcsim::UartConfig{0x300, armed},
                    pcsim::UartConfig{0x3E0, armed}};
    Machine m{config};
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, p.tail, p.environment);

    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe() << "\n" << r.console;
    const ResidentBlock block = ReadBlock(m, r.psp);
    EXPECT_EQ(block.portSilenced, p.portSilenced);
    EXPECT_EQ(block.uartPort, p.silencedBase);

    const std::vector<pcsim::PortAccess> accesses = NonControllerAccesses(m.portLog().since(start));
    if (p.silencedBase == 0) {
        EXPECT_TRUE(accesses.empty()) << accesses.size() << " accesses, the first to port " << std::hex
                                      << (accesses.empty() ? 0 : accesses.front().port);
    } else {
        const std::uint16_t ier = static_cast<std::uint16_t>(p.silencedBase + 1);
        const std::uint16_t mcr = static_cast<std::uint16_t>(p.silencedBase + 4);
        ASSERT_EQ(accesses.size(), 4u);
        EXPECT_TRUE(!accesses[0].isOut && accesses[0].port == ier);
        EXPECT_TRUE(accesses[1].isOut && accesses[1].port == ier && accesses[1].value == 0x00);
        EXPECT_TRUE(!accesses[2].isOut && accesses[2].port == mcr);
        EXPECT_TRUE(accesses[3].isOut && accesses[3].port == mcr && accesses[3].value == (kArmedMcr & ~0x08));
        EXPECT_EQ(block.savedIer, kArmedIer);
        EXPECT_EQ(block.savedMcr, kArmedMcr);
    }
    for (const pcsim::UartConfig& uart : config.uarts) {
        SCOPED_TRACE(uart.base);
        const pcsim::UartRegisters now = m.uart(uart.base)->registers();
        const bool silenced = uart.base == p.silencedBase;
        EXPECT_EQ(now.ier, silenced ? 0x00 : kArmedIer);
        EXPECT_EQ(now.mcr, silenced ? (kArmedMcr & ~0x08) : kArmedMcr);
    }
}

INSTANTIATE_TEST_SUITE_P(Installation, SerialPortChoice,
                         ::testing::Values(PortCase{"Com2", "/I5 /I4 /2", {}, 0x2F8, 0xFF},
                                           PortCase{"UnknownAddress300", "/I5 /I4 /A300", {}, 0x300, 0xFF},
                                           PortCase{"Com5WithoutVariable", "/I5 /I4 /5", {}, 0x000, 0xFF},
                                           PortCase{"Com5FromZulcom5", "/I5 /I4 /5", {"ZULCOM5=/A3E0"}, 0x3E0, 0xFF},
                                           PortCase{"NoPortSwitch", "/I5 /I4 /0", {}, 0x000, 0x00},
                                           PortCase{"NoPortMarkerAfterComNumber", "/I5 /I4 /1 /0", {}, 0x000, 0x00},
                                           PortCase{"SecondPortPlaysNoPart", "/I5 /I4 /2 /1", {}, 0x2F8, 0xFF}),
                         [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velotar::install

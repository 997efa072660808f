// Silencing a serial port: after installation the chosen UART's interrupt
// enable register reads 00h and OUT2 is clear (other bits of the modem
// control register as they were); after /D both are back. The other UARTs are
// never touched. DOSBox's dummy UARTs sit at 3F8h, 2F8h, 3E8h and 2E8h.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace velotar::dosbox {
namespace {

using ::testing::ElementsAreArray;

constexpr std::array<int, 4> kBases{0x3F8, 0x2F8, 0x3E8, 0x2E8};

struct SerialCase {
    const char* name;
    const char* environment;  // a SET line, or nullptr
    const char* switches;     // behind /I10 /I5
    int silencedBase;
};

void PrintTo(const SerialCase& c, std::ostream* out)
{
    *out << c.switches;
}

std::string Hex(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// PROBE commands that read IER and MCR of every UART.
std::string ReadAll()
{
    std::string commands = "PROBE";
    for (int base : kBases) {
        commands += " I" + Hex(base + 1) + " I" + Hex(base + 4);
    }
    return commands;
}

// What ReadAll prints when every UART holds IER 05h and MCR 0Bh except the
// silenced one (0 for none), which holds IER 00h and MCR 03h.
std::vector<std::string> Expected(int silencedBase)
{
    std::vector<std::string> lines;
    for (int base : kBases) {
        const bool silenced = base == silencedBase;
        lines.push_back("I" + Hex(base + 1) + (silenced ? "=00" : "=05"));
        lines.push_back("I" + Hex(base + 4) + (silenced ? "=03" : "=0B"));
    }
    return lines;
}

class SerialSilencing : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialSilencing, ChosenUartIsSilencedWhileInstalledAndRestoredByRemoval)
{
    const SerialCase c = GetParam();
    Machine machine;
    machine.soundBlasterIrq = 10;
    machine.serialPorts = {{1, 4}, {2, 3}, {3, 4}, {4, 3}};

    std::string setUp = "PROBE";
    for (int base : kBases) {
        setUp += " O" + Hex(base + 1) + "=05 O" + Hex(base + 4) + "=0B";
    }
    std::vector<Step> steps{Plain("KEYFEED")};
    if (c.environment != nullptr) {
        steps.push_back(Plain(c.environment));
    }
    const std::size_t first = steps.size();
    steps.push_back(Captured(setUp));
    steps.push_back(Captured(ReadAll()));
    steps.push_back(Captured(std::string("VELOTAR /I10 /I5 ") + c.switches));
    steps.push_back(Captured(ReadAll()));
    steps.push_back(Captured("VELOTAR /D"));
    steps.push_back(Captured(ReadAll()));

    RUN_SCENARIO_OR_FAIL(result, machine, steps);
    EXPECT_THAT(Lines(result[first + 1].output), ElementsAreArray(Expected(0))) << result.Describe();
    EXPECT_EQ(result[first + 2].output, StartOutput() + InstallReport(10, 5)) << result.Describe();
    EXPECT_THAT(Lines(result[first + 3].output), ElementsAreArray(Expected(c.silencedBase))) << result.Describe();
    EXPECT_EQ(result[first + 4].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_THAT(Lines(result[first + 5].output), ElementsAreArray(Expected(0))) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(Ports, SerialSilencing,
                         ::testing::Values(SerialCase{"Com1", nullptr, "/1", 0x3F8},
                                           SerialCase{"Com2", nullptr, "/2", 0x2F8},
                                           // /A enters its address as COM1's: 3E8h is silenced, 3F8h is not.
                                           SerialCase{"AddressSwitch", nullptr, "/A3E8", 0x3E8},
                                           // COM5 has no standard address on ISA; the variable gives it one.
                                           SerialCase{"Zulcom5Variable", "SET ZULCOM5=/A2E8", "/5", 0x2E8},
                                           SerialCase{"NoPort", nullptr, "/0", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velotar::dosbox

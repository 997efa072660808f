// What a table row expects the configuration half to have left: the
// SwitchState fields, the changes to the active port table, and the conflict
// messages in their order.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "velotar_probe.h"

namespace velotar::test {

struct ExpectedState {
    std::uint8_t hardwareIrq = 0;
    std::uint8_t softwareIrq = 0;
    std::uint8_t firstPort = 0;
    std::uint8_t secondPort = 0;
    std::uint16_t portAddress = 0;
    bool error = false;
    bool help = false;
    bool remove = false;
    bool mouse = false;
};

// COM number and the base address it ends with.
using TableChanges = std::vector<std::pair<int, std::uint16_t>>;

enum class Bus {
    Isa,
    OneController,
    MicroChannel
};

inline pcsim::MachineConfig MachineFor(Bus bus)
{
    switch (bus) {
    case Bus::Isa:
        return IsaMachine();
    case Bus::OneController:
        return OneControllerMachine();
    case Bus::MicroChannel:
        return MicroChannelMachine();
    }
    return IsaMachine();
}

inline const PortTableEntries& StandardTable(Bus bus)
{
    return bus == Bus::MicroChannel ? kMicroChannelTable : kIsaTable;
}

inline PortTableEntries TableWith(Bus bus, const TableChanges& changes)
{
    PortTableEntries table = StandardTable(bus);
    for (const auto& [com, base] : changes) {
        table.at(static_cast<std::size_t>(com - 1)) = base;
    }
    return table;
}

// What the program does with the flags: an error hides help, help hides the
// dispatch.
inline Outcome CommandLineOutcome(const ExpectedState& expected)
{
    if (expected.error) {
        return Outcome::SwitchError;
    }
    return expected.help ? Outcome::Usage : Outcome::Dispatched;
}

inline std::uint8_t Flag(bool on)
{
    return on ? kFlagOn : kFlagOff;
}

inline void ExpectState(const SwitchState& state, const ExpectedState& expected)
{
    EXPECT_EQ(state.hardwareIrq, expected.hardwareIrq);
    EXPECT_EQ(state.softwareIrq, expected.softwareIrq);
    EXPECT_EQ(state.firstPort, expected.firstPort);
    EXPECT_EQ(state.secondPort, expected.secondPort);
    EXPECT_EQ(state.portAddress, expected.portAddress);
    EXPECT_EQ(state.currentCom, 0);
    EXPECT_EQ(state.errorFlag, Flag(expected.error));
    EXPECT_EQ(state.helpFlag, Flag(expected.help));
    EXPECT_EQ(state.removeFlag, Flag(expected.remove));
    EXPECT_EQ(state.mouseFlag, Flag(expected.mouse));
}

// The console bytes with control and non-ASCII bytes as \xNN, for traces.
inline std::string Printable(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            text += "\\n\n";
        } else if (byte < 0x20 || byte > 0x7E) {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

// A run that ended the way a program ends: never a fault, a hang or a wait
// for a key that was not typed.
inline void ExpectOrderlyEnd(const ProbeRun& run)
{
    const pcsim::Ending ending = run.result.ending;
    EXPECT_TRUE(ending == pcsim::Ending::Exit || ending == pcsim::Ending::KeepResident) << run.result.describe();
    EXPECT_TRUE(run.violations.empty()) << run.guardReport;
}

}  // namespace velotar::test

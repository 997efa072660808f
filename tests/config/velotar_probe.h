// Runs the real VELOTAR.EXE in pcsim and reads back what its configuration
// half left in memory: switchState, machineClass and both port tables, found
// at their addresses in VELOTAR.MAP. The records keep their place after the
// program has ended (DOS does not clear released memory), so they show the
// state the dispatch saw, whatever the outcome.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/machine_class.h"
#include "config/config.h"
#include "pcsim/machine.h"
#include "support/expected_texts.h"
#include "harness/velotar_start.h"

namespace velotar::test {

using PortTableEntries = std::array<std::uint16_t, kComPorts>;

inline constexpr PortTableEntries kIsaTable = {0x3F8, 0x2F8, 0x3E8, 0x2E8, 0, 0, 0, 0};
inline constexpr PortTableEntries kMicroChannelTable = {0x3F8, 0x2F8, 0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228};

// Machines by what the BIOS configuration table says.
pcsim::MachineConfig IsaMachine();  // AT: model FCh, ISA
pcsim::MachineConfig OneControllerMachine(std::uint8_t model = 0xFE);
pcsim::MachineConfig MicroChannelMachine();  // model FCh, feature bit 1
pcsim::MachineConfig MachineWithoutConfigurationService();

struct ConfigView {
    SwitchState state{};
    MachineClass machineClass{};
    PortTableEntries isaTable{};
    PortTableEntries microChannelTable{};

    const PortTableEntries& ActiveTable() const
    {
        return machineClass.busType == kBusIsa ? isaTable : microChannelTable;
    }
};

// How the run ended, told by the text it ended with.
enum class Outcome {
    Usage,             // the usage text
    SwitchError,       // the command-line error text
    EnvironmentError,  // the environment error text
    Dispatched,        // none of them: start-up reached installation or removal
};
std::string ToString(Outcome outcome);

struct ProbeRun {
    pcsim::RunResult result;
    ConfigView view;
    Outcome outcome = Outcome::Dispatched;
    std::vector<pcsim::GuardViolation> violations;
    std::string guardReport;
    std::uint16_t environmentSegment = 0;
};

using velotar::expected::kAddressIgnoredMessage;
using velotar::expected::kNoPortIgnoredMessage;

// The numbers (1, 2) of the conflict messages in the text, in their order.
std::vector<int> ConflictMessagesIn(const std::string& console);

class VelotarProbe {
public:
    explicit VelotarProbe(const pcsim::MachineConfig& config = IsaMachine());

    // Starts VELOTAR.EXE with `enterKeys` Enter keys queued for the
    // prompts besides the start's own, then reads the records back.
    ProbeRun Run(VelotarStart start, int enterKeys = 8);
    ProbeRun Run(const std::string& tail, const std::vector<std::string>& environment = {});

    pcsim::Machine& Machine() { return machine_; }

private:
    pcsim::Machine machine_;
};

// Everything after `prefix` bytes, up to the first of the three start-up
// texts (usage, command-line error, environment error) or the end.
std::string TextBeforeStartUpTexts(const std::string& console, std::size_t prefix);

}  // namespace velotar::test

#include "velotar_probe.h"

#include <cstring>

#include "harness/build_outputs.h"

namespace velotar::test {

namespace {

// The opening words of the three texts with which start-up ends the program.
const std::string kUsageOpening = "Velotar makes additional hardware interrupts (IRQs) available";
const std::string kSwitchErrorOpening = "An error was detected in the command line switches.";
const std::string kEnvironmentErrorOpening = "One of the ZULCOMn environment variables has an illegal address";

template <typename Record>
Record ReadRecord(const pcsim::Machine& machine, std::uint16_t psp, const std::string& symbol)
{
    const auto bytes = machine.readBytes(ProgramSymbol(psp, symbol), sizeof(Record));
    Record record{};
    std::memcpy(&record, bytes.data(), sizeof(Record));
    return record;
}

Outcome OutcomeOf(const std::string& console)
{
    if (console.find(kEnvironmentErrorOpening) != std::string::npos) {
        return Outcome::EnvironmentError;
    }
    if (console.find(kSwitchErrorOpening) != std::string::npos) {
        return Outcome::SwitchError;
    }
    if (console.find(kUsageOpening) != std::string::npos) {
        return Outcome::Usage;
    }
    return Outcome::Dispatched;
}

}  // namespace

std::string ToString(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Usage:
        return "usage text";
    case Outcome::SwitchError:
        return "command-line error text";
    case Outcome::EnvironmentError:
        return "environment error text";
    case Outcome::Dispatched:
        return "dispatched";
    }
    return "?";
}

std::vector<int> ConflictMessagesIn(const std::string& console)
{
    std::vector<int> found;
    std::size_t at = 0;
    for (;;) {
        const std::size_t first = console.find(kNoPortIgnoredMessage, at);
        const std::size_t second = console.find(kAddressIgnoredMessage, at);
        if (first == std::string::npos && second == std::string::npos) {
            return found;
        }
        if (first < second) {
            found.push_back(1);
            at = first + kNoPortIgnoredMessage.size();
        } else {
            found.push_back(2);
            at = second + kAddressIgnoredMessage.size();
        }
    }
}

std::string TextBeforeStartUpTexts(const std::string& console, std::size_t prefix)
{
    if (prefix > console.size()) {
        return {};
    }
    std::size_t end = console.size();
    for (const std::string* opening : {&kUsageOpening, &kSwitchErrorOpening, &kEnvironmentErrorOpening}) {
        const std::size_t at = console.find(*opening, prefix);
        if (at != std::string::npos && at < end) {
            end = at;
        }
    }
    return console.substr(prefix, end - prefix);
}

pcsim::MachineConfig IsaMachine()
{
    pcsim::MachineConfig config;
    config.systemConfig.model = 0xFC;
    config.systemConfig.feature1 = 0x70;
    return config;
}

pcsim::MachineConfig OneControllerMachine(std::uint8_t model)
{
    pcsim::MachineConfig config = IsaMachine();
    config.board = pcsim::Board::Xt;
    config.systemConfig.model = model;
    return config;
}

pcsim::MachineConfig MicroChannelMachine()
{
    pcsim::MachineConfig config = IsaMachine();
    config.systemConfig.feature1 = 0x70 | 0x02;
    return config;
}

pcsim::MachineConfig MachineWithoutConfigurationService()
{
    pcsim::MachineConfig config = IsaMachine();
    config.systemConfig.supported = false;
    // What the table would say if it were read anyway: one controller, MCA.
    config.systemConfig.model = 0xFF;
    config.systemConfig.feature1 = 0x02;
    return config;
}

VelotarProbe::VelotarProbe(const pcsim::MachineConfig& config) : machine_(config) {}

ProbeRun VelotarProbe::Run(VelotarStart start, int enterKeys)
{
    start.keys.insert(start.keys.end(), static_cast<std::size_t>(enterKeys), pcsim::keys::Enter);
    VelotarOutcome outcome = StartVelotar(machine_, start);
    ProbeRun run;
    run.result = std::move(outcome.result);
    run.violations = std::move(outcome.violations);
    run.guardReport = std::move(outcome.violationReport);
    run.outcome = OutcomeOf(run.result.console);

    const std::uint16_t psp = run.result.psp;
    run.view.state = ReadRecord<SwitchState>(machine_, psp, "switchState");
    run.view.machineClass = ReadRecord<MachineClass>(machine_, psp, "machineClass");
    run.view.isaTable = ReadRecord<PortTableEntries>(machine_, psp, "isaPortTable");
    run.view.microChannelTable = ReadRecord<PortTableEntries>(machine_, psp, "microChannelPortTable");
    run.environmentSegment = machine_.readWord(pcsim::FarPtr{psp, 0x2C});
    return run;
}

ProbeRun VelotarProbe::Run(const std::string& tail, const std::vector<std::string>& environment)
{
    return Run(VelotarStart{.tail = tail, .environment = environment});
}

}  // namespace velotar::test

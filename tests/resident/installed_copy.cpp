#include "installed_copy.h"

#include <stdexcept>

#include "register_driver.h"
#include "harness/velotar_start.h"

namespace velotar::test {

namespace {

std::string TailOf(const CopySettings& s)
{
    std::string tail = "/I" + std::to_string(s.hardwareIrq) + " /I" + std::to_string(s.softwareIrq);
    if (s.com != 0) {
        tail += " /" + std::to_string(s.com);
    }
    if (s.mouseGate) {
        tail += " /M";
    }
    return tail;
}

}  // namespace

InstalledCopy::InstalledCopy(pcsim::Machine& machine, const CopySettings& settings)
    : machine_(machine), settings_(settings)
{
    const std::string tail = TailOf(settings);
    const VelotarOutcome outcome = StartVelotar(machine_, {.tail = tail});
    if (outcome.result.ending != pcsim::Ending::KeepResident) {
        throw std::runtime_error("VELOTAR " + tail + " did not stay resident: " + outcome.result.describe() + "\n" +
                                 outcome.result.console);
    }
    if (!outcome.violations.empty()) {
        throw std::runtime_error("VELOTAR " + tail + " wrote outside its memory:\n" + outcome.violationReport);
    }
    psp_ = outcome.result.psp;
    machine_.portLog().clear();
}

void InstalledCopy::Suspend()
{
    CallInterrupt(machine_, 0x2F, Distinctive(uint16_t(MultiplexId() << 8 | 0x04)));
}

void InstalledCopy::Resume()
{
    CallInterrupt(machine_, 0x2F, Distinctive(uint16_t(MultiplexId() << 8 | 0x03)));
}

}  // namespace velotar::test

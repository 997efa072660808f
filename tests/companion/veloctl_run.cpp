#include "companion/veloctl_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "resident/resident_block.h"

namespace velotar::companion {

pcsim::FarPtr PassThroughAddress(std::uint16_t copyPsp)
{
    return pcsim::FarPtr{BlockSegment(copyPsp),
                         static_cast<std::uint16_t>(__builtin_offsetof(ResidentBlock, passThrough))};
}

namespace {

std::string Identifier(int identifier)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", identifier);
    return text;
}

}  // namespace

std::uint16_t InstallVelotar(pcsim::Machine& machine, const std::string& tail)
{
    machine.writeGuard().clearAllowances();
    const test::VelotarOutcome install = test::StartVelotar(machine, {.tail = tail});
    EXPECT_EQ(install.result.ending, pcsim::Ending::KeepResident) << install.result.describe();
    EXPECT_TRUE(install.violations.empty()) << install.violationReport;
    if (install.result.ending != pcsim::Ending::KeepResident) {
        throw std::runtime_error("VELOTAR " + tail + " did not stay resident");
    }
    return install.result.psp;
}

test::VelotarOutcome RunVeloctl(pcsim::Machine& machine, const std::string& tail, std::vector<std::string> environment,
                                std::uint16_t copyPsp)
{
    pcsim::WriteGuard& guard = machine.writeGuard();
    guard.clearAllowances();
    if (copyPsp != 0) {
        // passThrough through the multiplex service; the busy bytes and the
        // mask snapshot by the copy's handlers when a tick or the device
        // interrupts VELOCTL. Never removeRequested: VELOCTL does not remove.
        test::AllowCopyRunTimeFields(guard, copyPsp);
    }
    test::VelotarStart start{.tail = tail, .environment = std::move(environment)};
    start.program = test::VeloctlExe();
    return test::StartVelotar(machine, start);
}

std::uint8_t PassThrough(const pcsim::Machine& machine, std::uint16_t copyPsp)
{
    return machine.readByte(PassThroughAddress(copyPsp));
}

std::string ActiveStatus(int identifier, int hardwareIrq, int softwareIrq)
{
    return "Velotar is installed (multiplex identifier " + Identifier(identifier) + "h), active.\r\n" + "IRQ " +
           std::to_string(hardwareIrq) + " (the device) is redirected to IRQ " + std::to_string(softwareIrq) +
           " (the software).\r\n";
}

std::string SuspendedStatus(int identifier, int hardwareIrq, int softwareIrq)
{
    return "Velotar is installed (multiplex identifier " + Identifier(identifier) + "h), suspended.\r\n" + "IRQ " +
           std::to_string(hardwareIrq) + " (the device) goes to its previous handler, not to IRQ " +
           std::to_string(softwareIrq) + " (the software).\r\n";
}

std::string CopyDetails(std::uint16_t psp, const std::string& port, bool mouseClosed)
{
    char memory[64];
    std::snprintf(memory, sizeof memory, "Memory: PSP %04Xh%s, 784 bytes.\r\n", psp,
                  psp >= 0xA000 ? " (in upper memory)" : "");
    return "Serial port silenced: " + port + ".\r\n" +
           "Mouse driver's interface: " + (mouseClosed ? "closed" : "open") + ".\r\n" + memory;
}

}  // namespace velotar::companion

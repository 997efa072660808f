// What the VELOCTL tests share: installing a copy of VELOTAR.EXE and running
// VELOCTL.EXE beside it, both with the write guard on, and the status texts
// VELOCTL prints, written out here on their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pcsim/machine.h"
#include "harness/build_outputs.h"
#include "harness/velotar_start.h"

namespace velotar::companion {

// The segment of an installed copy's ResidentBlock (behind its PSP).
inline std::uint16_t BlockSegment(std::uint16_t psp)
{
    return test::ImageSegment(psp);
}

// Installs a copy with the tail; returns its PSP. Fails the test (and throws)
// when it does not stay resident or writes outside its memory.
std::uint16_t InstallVelotar(pcsim::Machine& machine, const std::string& tail);

// Runs VELOCTL once with the write guard on. With a copy installed, its
// passThrough byte is the one byte outside VELOCTL's memory that VELOCTL may
// have changed (through the copy's own multiplex service); the copy's
// handlers may also write their busy bytes and mask snapshot meanwhile.
test::VelotarOutcome RunVeloctl(pcsim::Machine& machine, const std::string& tail,
                                std::vector<std::string> environment = {}, std::uint16_t copyPsp = 0);

// Where the copy's passThrough byte lies, and what it holds.
pcsim::FarPtr PassThroughAddress(std::uint16_t copyPsp);
std::uint8_t PassThrough(const pcsim::Machine& machine, std::uint16_t copyPsp);

// The status lines.
inline const std::string kNotInstalled = "Velotar is not installed.\r\n";
std::string ActiveStatus(int identifier, int hardwareIrq, int softwareIrq);
std::string SuspendedStatus(int identifier, int hardwareIrq, int softwareIrq);

// The lines under the pair: the silenced port as shown ("none", "COM1
// (3F8h)", "3E0h"), the mouse interface, the copy's PSP and its 784 bytes.
std::string CopyDetails(std::uint16_t psp, const std::string& port = "none", bool mouseClosed = false);

}  // namespace velotar::companion

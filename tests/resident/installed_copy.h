// A resident copy of Velotar as the real installation leaves it: VELOTAR.EXE
// run in a pcsim machine with /Ih /Is (and /n, /M where asked), staying
// resident. Whatever the machine holds before (a routine on the hardware
// line's vector, other programs on the multiplex chain, a mouse driver or
// none, a serial port's registers) the installer finds and records as it
// would on a real PC.
//
// pcsim machines cannot be copied (their devices and scaffold routines
// refer to each other and to the machine), so each test installs its own
// copy; one installation is about 7,000 instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pcsim/pic.h"
#include "pcsim/machine.h"
#include "resident/resident_block.h"
#include "harness/build_outputs.h"

namespace velotar::test {

// Offsets in the block, from the one description of its layout.
inline constexpr unsigned kBusyOffset = offsetof(VectorRecord, busy);
inline constexpr unsigned RecordOffset(unsigned record)
{
    return unsigned(offsetof(ResidentBlock, vectors) + record * sizeof(VectorRecord));
}
inline constexpr unsigned BusyOffset(unsigned record)
{
    return RecordOffset(record) + kBusyOffset;
}
inline constexpr unsigned kPassThrough = offsetof(ResidentBlock, passThrough);
inline constexpr unsigned kRemoveRequested = offsetof(ResidentBlock, removeRequested);
inline constexpr unsigned kMaskSnapshot = offsetof(ResidentBlock, maskSnapshot);

// The command line of the installation.
struct CopySettings {
    int hardwareIrq = 10;
    int softwareIrq = 5;
    int com = 0;             // /n: silence COMn (0: no port switch)
    bool mouseGate = false;  // /M
};

class InstalledCopy {
public:
    // Runs VELOTAR.EXE with the settings' switches on `machine`, write
    // guard on. Throws std::runtime_error unless the program stays resident
    // with nothing written outside its own memory. The port log is cleared
    // afterwards, so that it holds only what happens once the copy runs.
    InstalledCopy(pcsim::Machine& machine, const CopySettings& settings = {});

    // The copy's program segment prefix, and the segment of its block and
    // handlers (PSP + 10h).
    uint16_t Psp() const { return psp_; }
    uint16_t Segment() const { return ImageSegment(psp_); }
    // The offset of a symbol of the resident half, from VELOTAR.MAP.
    static uint16_t Symbol(const std::string& name) { return SymbolOffset(name); }
    pcsim::FarPtr Entry(const std::string& name) const { return {Segment(), Symbol(name)}; }
    pcsim::FarPtr At(unsigned offset) const { return {Segment(), uint16_t(offset)}; }

    uint8_t Byte(unsigned offset) const { return machine_.readByte(At(offset)); }
    // For a state no command line makes (a handler marked busy as it is
    // while it runs further down the stack): the byte written directly.
    void SetByte(unsigned offset, uint8_t value) { machine_.writeByte(At(offset), value); }
    pcsim::FarPtr PreviousHandler(unsigned record) const
    {
        return machine_.readFarPtr(At(RecordOffset(record) + offsetof(VectorRecord, previousHandler)));
    }
    uint8_t MultiplexId() const { return Byte(offsetof(ResidentBlock, multiplexId)); }

    // The copy's own multiplex functions, called from a foreground program
    // as VELOCTL /OFF and /ON call them.
    void Suspend();
    void Resume();

    const CopySettings& Settings() const { return settings_; }

private:
    pcsim::Machine& machine_;
    CopySettings settings_;
    uint16_t psp_ = 0;
};

}  // namespace velotar::test

// A resident copy of Velotar put together by hand, as the installer would
// leave it: the resident region of the built VELOTAR.EXE (image offsets
// 0000h-020Fh: the block, the handlers, MouseGate) copied into a pcsim
// machine, the block's fields filled, the INT operand written, and the
// vectors hooked in the installer's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "control/irq_vector.h"
#include "pcsim/machine.h"
#include "resident/resident_block.h"
#include "support/build_outputs.h"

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

struct ResidentSettings {
    int hardwareIrq = 10;
    int softwareIrq = 5;
    uint8_t multiplexId = 0xC0;
    bool mouseGate = false;
    uint16_t residentPsp = 0x7FF0;
    uint16_t uartPort = 0x0000;
    uint8_t savedIer = 0x00;
    uint8_t savedMcr = 0x00;
};

class ResidentCopy {
public:
    // Where the copy lies: conventional memory that the driver programs
    // of the tests never reach.
    static constexpr uint16_t kSegment = 0x8000;

    // Copies the resident region into `machine`; nothing is hooked yet.
    explicit ResidentCopy(pcsim::Machine& machine);

    // Fills the block and the INT operand from `settings`, then hooks timer,
    // hardware line, multiplex (and mouse) in that order, each record's
    // previousHandler taken from the vector just before it is set. An empty
    // multiplex vector first gets BareReturn, as the installer does; an
    // empty mouse vector puts BareReturn into record 4's previousHandler.
    void Install(const ResidentSettings& settings);

    uint16_t Segment() const { return kSegment; }
    // The offset of a symbol of the resident half, from VELOTAR.MAP.
    static uint16_t Symbol(const std::string& name) { return SymbolOffset(name); }
    pcsim::FarPtr Entry(const std::string& name) const { return {kSegment, Symbol(name)}; }
    pcsim::FarPtr At(unsigned offset) const { return {kSegment, uint16_t(offset)}; }

    uint8_t Byte(unsigned offset) const { return machine_.readByte(At(offset)); }
    void SetByte(unsigned offset, uint8_t value) { machine_.writeByte(At(offset), value); }
    pcsim::FarPtr PreviousHandler(unsigned record) const
    {
        return machine_.readFarPtr(At(RecordOffset(record) + offsetof(VectorRecord, previousHandler)));
    }

    // The resident region as it lies in the machine now, and as it lies in
    // the image (bytes 0000h-020Fh).
    std::vector<uint8_t> RegionNow() const;
    static const std::vector<uint8_t>& RegionInImage();

    const ResidentSettings& Settings() const { return settings_; }

private:
    pcsim::Machine& machine_;
    ResidentSettings settings_;
};

}  // namespace velotar::test

#include "resident_copy.h"

#include <stdexcept>

#include "support/velotar_image.h"

namespace velotar::test {

namespace {

constexpr size_t kRegionBytes = kTransientStart;  // the block's segment and MouseGate's paragraph

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint16_t(bytes.at(at) | bytes.at(at + 1) << 8);
}

}  // namespace

const std::vector<uint8_t>& ResidentCopy::RegionInImage()
{
    static const std::vector<uint8_t> region = [] {
        const std::vector<uint8_t> image = VelotarImage(VelotarExe()).Image();
        if (image.size() < kRegionBytes) {
            throw std::runtime_error("VELOTAR.EXE is shorter than its resident region");
        }
        return std::vector<uint8_t>(image.begin(), image.begin() + kRegionBytes);
    }();
    return region;
}

ResidentCopy::ResidentCopy(pcsim::Machine& machine) : machine_(machine)
{
    machine_.writeBytes(At(0), RegionInImage());
}

std::vector<uint8_t> ResidentCopy::RegionNow() const
{
    return machine_.readBytes(At(0), kRegionBytes);
}

void ResidentCopy::Install(const ResidentSettings& s)
{
    settings_ = s;
    SetByte(offsetof(ResidentBlock, softwareIrq), uint8_t(s.softwareIrq));
    SetByte(offsetof(ResidentBlock, hardwareIrq), uint8_t(s.hardwareIrq));
    machine_.writeWord(At(offsetof(ResidentBlock, hardwareBit)), MaskBitOfIrq(uint8_t(s.hardwareIrq)));
    machine_.writeWord(At(offsetof(ResidentBlock, softwareBit)), MaskBitOfIrq(uint8_t(s.softwareIrq)));
    SetByte(RecordOffset(kHardwareRecord) + offsetof(VectorRecord, vectorNumber), VectorOfIrq(uint8_t(s.hardwareIrq)));
    SetByte(Symbol("softwareVector"), VectorOfIrq(uint8_t(s.softwareIrq)));
    machine_.writeWord(At(offsetof(ResidentBlock, residentPsp)), s.residentPsp);
    SetByte(offsetof(ResidentBlock, multiplexId), s.multiplexId);
    SetByte(offsetof(ResidentBlock, portSilenced), s.uartPort != 0 ? kFlagOn : kFlagOff);
    machine_.writeWord(At(offsetof(ResidentBlock, uartPort)), s.uartPort);
    SetByte(offsetof(ResidentBlock, savedIer), s.savedIer);
    SetByte(offsetof(ResidentBlock, savedMcr), s.savedMcr);

    const pcsim::FarPtr bareReturn = Entry("BareReturn");
    if (machine_.vector(0x2F).isNull()) {
        machine_.setVector(0x2F, bareReturn);
    }
    SetByte(offsetof(ResidentBlock, mouseGateHooked), s.mouseGate ? kFlagOn : kFlagOff);

    const unsigned records = s.mouseGate ? 4 : 3;
    for (unsigned record = 0; record < records; ++record) {
        const unsigned at = RecordOffset(record);
        const uint8_t vector = Byte(at + offsetof(VectorRecord, vectorNumber));
        pcsim::FarPtr previous = machine_.vector(vector);
        if (record == kMouseRecord && previous.isNull()) {
            previous = bareReturn;
        }
        machine_.writeFarPtr(At(at + offsetof(VectorRecord, previousHandler)), previous);
        const uint16_t entry = Word(RegionNow(), at + offsetof(VectorRecord, handlerEntry));
        machine_.setVector(vector, {kSegment, entry});
    }
}

}  // namespace velotar::test

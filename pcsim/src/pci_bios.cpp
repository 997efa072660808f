#include "pci_bios.h"

namespace pcsim {

namespace {

constexpr uint8_t kSuccessful = 0x00;
constexpr uint8_t kFunctionNotSupported = 0x81;
constexpr uint8_t kBadRegisterNumber = 0x87;
constexpr uint32_t kPciSignature = 0x20494350;  // "PCI "

}  // namespace

void pciBiosService(Cpu& cpu, const PciBus& pci) {
    auto& r = cpu.x();
    const uint8_t bus = r.R_BH, devfn = r.R_BL;
    const uint16_t offset = r.R_DI;
    uint8_t status = kSuccessful;
    switch (r.R_AL) {
        case 0x01:
            r.R_AL = 0x01;
            r.R_BX = 0x0210;
            r.R_CL = pci.config().lastBus;
            r.R_EDX = kPciSignature;
            r.R_EDI = pci.config().protectedModeEntry;
            break;
        case 0x08:
            if (offset > 0xFF)
                status = kBadRegisterNumber;
            else
                r.R_CL = pci.configByte(bus, devfn, uint8_t(offset));
            break;
        case 0x09:
            if (offset > 0xFE || (offset & 1))
                status = kBadRegisterNumber;
            else
                r.R_CX = uint16_t(pci.configByte(bus, devfn, uint8_t(offset)) |
                                  pci.configByte(bus, devfn, uint8_t(offset + 1)) << 8);
            break;
        case 0x0A:
            if (offset > 0xFC || (offset & 3))
                status = kBadRegisterNumber;
            else
                r.R_ECX = pci.configDword(bus, devfn, uint8_t(offset));
            break;
        default:
            status = kFunctionNotSupported;
            break;
    }
    r.R_AH = status;
    cpu.setFrameFlag(flag::CF, status != kSuccessful);
}

}  // namespace pcsim

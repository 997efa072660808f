// The 8250 register file.
#include "pcsim/uart.h"

namespace pcsim {

uint8_t Uart::read(uint16_t port) {
    switch (port - base_) {
        case 0: return dlab() ? regs_.dll : regs_.rbr;
        case 1: return dlab() ? regs_.dlm : uint8_t(regs_.ier & 0x0F);
        case 2: return regs_.iir;
        case 3: return regs_.lcr;
        case 4: return uint8_t(regs_.mcr & 0x1F);
        case 5: return regs_.lsr;
        case 6: return regs_.msr;
        case 7: return regs_.scr;
    }
    return 0xFF;
}

void Uart::write(uint16_t port, uint8_t value) {
    switch (port - base_) {
        case 0: (dlab() ? regs_.dll : regs_.thr) = value; break;
        case 1: if (dlab()) regs_.dlm = value; else regs_.ier = uint8_t(value & 0x0F); break;
        case 2: break;
        case 3: regs_.lcr = value; break;
        case 4: regs_.mcr = uint8_t(value & 0x1F); break;
        case 5: break;
        case 6: break;
        case 7: regs_.scr = value; break;
    }
}

}  // namespace pcsim

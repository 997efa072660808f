// The 8250 register file.
#include "pcsim/uart.h"

namespace pcsim {

int standardIrqOf(uint16_t base) {
    switch (base) {
        case 0x3F8:
        case 0x3E8:
            return 4;
        case 0x2F8:
        case 0x2E8:
            return 3;
        default:
            return -1;
    }
}

bool Uart::passes(UartInterrupt kind) const { return (regs_.ier & (1u << uint8_t(kind))) && (regs_.mcr & 0x08); }

bool Uart::signal(UartInterrupt kind) {
    static const uint8_t identification[] = {0x04, 0x02, 0x06, 0x00};
    if (!(regs_.ier & (1u << uint8_t(kind)))) return false;
    regs_.iir = identification[uint8_t(kind)];
    return passes(kind);
}

uint8_t Uart::read(uint16_t port) {
    switch (port - base_) {
        case 0:
            if (dlab()) return regs_.dll;
            if (regs_.iir == 0x04) regs_.iir = 0x01;
            return regs_.rbr;
        case 1:
            return dlab() ? regs_.dlm : uint8_t(regs_.ier & 0x0F);
        case 2: {
            uint8_t v = regs_.iir;
            regs_.iir = 0x01;
            if (v == 0x01 && holdingPending_) {
                holdingPending_ = false;
                return 0x02;
            }
            return v;
        }
        case 3:
            return regs_.lcr;
        case 4:
            return uint8_t(regs_.mcr & 0x1F);
        case 5:
            return regs_.lsr;
        case 6:
            return regs_.msr;
        case 7:
            return regs_.scr;
    }
    return 0xFF;
}

int Uart::takeOutputChange() {
    bool now = holdingInterruptOutput();
    if (now == reportedOutput_) return 0;
    reportedOutput_ = now;
    return now ? 1 : -1;
}

void Uart::write(uint16_t port, uint8_t value) {
    switch (port - base_) {
        case 0:
            (dlab() ? regs_.dll : regs_.thr) = value;
            if (!dlab()) {
                // Sent at once: the interrupt comes again, a new edge.
                holdingPending_ = (regs_.ier & 0x02) && holdingRegisterEmpty();
                reportedOutput_ = false;
            }
            break;
        case 1:
            if (dlab()) {
                regs_.dlm = value;
                break;
            }
            // Setting bit 1 with the register empty makes the interrupt
            // pending; clearing it takes it away.
            if (!(value & 0x02))
                holdingPending_ = false;
            else if (!(regs_.ier & 0x02))
                holdingPending_ = holdingRegisterEmpty();
            regs_.ier = uint8_t(value & 0x0F);
            break;
        case 2:
            break;
        case 3:
            regs_.lcr = value;
            break;
        case 4:
            regs_.mcr = uint8_t(value & 0x1F);
            break;
        case 5:
            break;
        case 6:
            break;
        case 7:
            regs_.scr = value;
            break;
    }
}

}  // namespace pcsim

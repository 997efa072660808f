// libx86emu's memory and port callbacks: memory with the ROM read-only and
// the write guard watching, ports decoded to the devices and logged.
#include "bus.h"

#include <algorithm>

namespace pcsim {

void Bus::refreshOwners() {
    if (ownerGeneration_ == arena_.generation()) return;
    ownerGeneration_ = arena_.generation();
    std::fill(ownerByParagraph_.begin(), ownerByParagraph_.end(), 0);
    // The shell's PSP and stack belong to the shell, the foreground while idle.
    for (uint32_t p = layout::shellPsp; p < layout::shellPsp + 0x100u; ++p) ownerByParagraph_[p] = layout::shellPsp;
    for (const auto& b : arena_.chain()) {
        uint32_t first = b.mcb, last = uint32_t(b.mcb) + b.paragraphs;
        if (last >= ownerByParagraph_.size()) last = uint32_t(ownerByParagraph_.size() - 1);
        for (uint32_t p = first + 1; p <= last; ++p) ownerByParagraph_[p] = b.owner;
    }
}

void Bus::guardWrite(uint32_t addr, uint8_t width, uint32_t value) {
    FarPtr at = cpu_.executing();
    uint32_t pc = (uint32_t(at.segment) << 4) + at.offset;
    if (pc >= 0xD0000 && pc < 0xE0000) return;  // scaffold
    if (pc >= 0xF0000) return;                  // ROM
    refreshOwners();
    addr &= Memory::mask;
    guard_.check(addr, width, value, ownerByParagraph_[addr >> 4], dos_.currentPsp(), at, cpu_.tsc());
}

unsigned Bus::memio(uint32_t addr, uint32_t* val, unsigned type) {
    unsigned width = type & 0xFF;
    unsigned n = width == X86EMU_MEMIO_16 ? 2 : width == X86EMU_MEMIO_32 ? 4 : 1;
    switch (type & ~0xFFu) {
        case X86EMU_MEMIO_R:
        case X86EMU_MEMIO_X: {
            uint8_t* m = mem_.raw();
            addr &= Memory::mask;
            if (n == 1)
                *val = m[addr];
            else if (n == 2)
                *val = m[addr] | (m[(addr + 1) & Memory::mask] << 8);
            else
                *val = mem_.dword(addr);
            return 0;
        }
        case X86EMU_MEMIO_W: {
            if (guard_.enabled()) guardWrite(addr, uint8_t(n), *val);
            addr &= Memory::mask;
            if (addr >= 0xF0000) return 0;  // ROM
            if (n == 1)
                mem_.setByte(addr, uint8_t(*val));
            else if (n == 2)
                mem_.setWord(addr, uint16_t(*val));
            else
                mem_.setDword(addr, *val);
            return 0;
        }
        case X86EMU_MEMIO_I:
            *val = portIn(uint16_t(addr), n);
            return 0;
        case X86EMU_MEMIO_O:
            portOut(uint16_t(addr), *val, n);
            return 0;
    }
    return 0;
}

uint32_t Bus::portIn(uint16_t port, unsigned width) {
    uint32_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= uint32_t(portInByte(uint16_t(port + i))) << (8 * i);
    log_.record({cpu_.tsc(), port, v, uint8_t(width), false, cpu_.executing()});
    return v;
}

void Bus::portOut(uint16_t port, uint32_t value, unsigned width) {
    log_.record({cpu_.tsc(), port, value, uint8_t(width), true, cpu_.executing()});
    for (unsigned i = 0; i < width; ++i) portOutByte(uint16_t(port + i), uint8_t(value >> (8 * i)));
}

uint8_t Bus::portInByte(uint16_t port) {
    if (devices_.pic.decodes(port)) return devices_.pic.read(port);
    if (devices_.nmiMask && NmiMask::decodes(port)) return NmiMask::read();
    if (port == 0x60) return devices_.keyboard.scanCodeForController();
    if (devices_.pci.owns(port)) return devices_.pci.read(port);
    for (auto& u : devices_.uarts)
        if (u.owns(port)) {
            uint8_t value = u.read(port);
            followUartOutput(u);
            return value;
        }
    return 0xFF;
}

// A UART's holding-register interrupt is a level: its line follows it.
void Bus::followUartOutput(Uart& uart) {
    int change = uart.takeOutputChange();
    if (change == 0 || uart.irq() < 0) return;
    if (change > 0)
        devices_.lines.raise(uart.irq());
    else
        devices_.lines.lower(uart.irq());
}

void Bus::portOutByte(uint16_t port, uint8_t value) {
    if (devices_.pic.decodes(port)) {
        devices_.pic.write(port, value);
        devices_.lines.update();
        return;
    }
    if (devices_.nmiMask && NmiMask::decodes(port)) {
        devices_.nmiMask->write(value);
        return;
    }
    if (devices_.pci.owns(port)) {
        devices_.pci.write(port, value);
        return;
    }
    for (auto& u : devices_.uarts)
        if (u.owns(port)) {
            u.write(port, value);
            followUartOutput(u);
            return;
        }
}

}  // namespace pcsim

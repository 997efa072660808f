// libx86emu's memory and port callbacks: memory with the ROM read-only and
// the writes shown to their watcher, ports decoded to the devices that
// claimed them and logged.
#include "bus.h"

namespace pcsim {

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
            if (writes_ && writes_->watching()) writes_->written(addr, uint8_t(n), *val);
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

void Bus::attach(uint16_t first, uint16_t last, PortOps ops) {
    devices_.push_back(std::move(ops));
    uint16_t device = uint16_t(devices_.size() - 1);
    for (uint32_t port = first; port <= last; ++port)
        if (deviceOfPort_[port] == kNoDevice) deviceOfPort_[port] = device;
}

uint8_t Bus::portInByte(uint16_t port) {
    uint16_t device = deviceOfPort_[port];
    if (device == kNoDevice || !devices_[device].read) return 0xFF;
    return devices_[device].read(port);
}

void Bus::portOutByte(uint16_t port, uint8_t value) {
    uint16_t device = deviceOfPort_[port];
    if (device != kNoDevice && devices_[device].write) devices_[device].write(port, value);
}

}  // namespace pcsim

// The processor's side of the bus: libx86emu's memory and port callbacks.
// Devices claim port ranges with read and write handlers; the bus decodes
// each access to the device of its range, keeps the port log, and shows
// the write guard the processor's memory writes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cpu.h"
#include "dos.h"
#include "pcsim/arena.h"
#include "pcsim/port_log.h"
#include "pcsim/write_guard.h"

namespace pcsim {

// A device's handlers for the ports of one range, called a byte at a time
// with the port's number (the bus splits word and doubleword accesses).
// Without a read handler the range reads FFh, as a write-only latch does;
// without a write handler writes are lost.
struct PortOps {
    std::function<uint8_t(uint16_t port)> read;
    std::function<void(uint16_t port, uint8_t value)> write;
};

class Bus {
public:
    Bus(Cpu& cpu, Memory& mem, PortLog& log, WriteGuard& guard, const MemoryArena& arena, const Dos& dos)
        : cpu_(cpu),
          mem_(mem),
          log_(log),
          guard_(guard),
          arena_(arena),
          dos_(dos),
          deviceOfPort_(0x10000, kNoDevice),
          ownerByParagraph_(0x10000, 0) {}

    // Ports `first` to `last` go to `ops`.  A port some device claimed
    // already stays with it.  Ports nobody claims read FFh and lose writes.
    void attach(uint16_t first, uint16_t last, PortOps ops);

    // libx86emu's memory and port access callback.
    unsigned memio(uint32_t addr, uint32_t* val, unsigned type);
    // An OUT made outside an instruction (Machine::out).
    void out(uint16_t port, uint8_t value) { portOut(port, value, 1); }
    // The memory control blocks may have been changed behind DOS's back.
    void forgetOwners() { ownerGeneration_ = ~uint64_t(0); }

private:
    static constexpr uint16_t kNoDevice = 0xFFFF;

    uint32_t portIn(uint16_t port, unsigned width);
    void portOut(uint16_t port, uint32_t value, unsigned width);
    uint8_t portInByte(uint16_t port);
    void portOutByte(uint16_t port, uint8_t value);
    void guardWrite(uint32_t addr, uint8_t width, uint32_t value);
    void refreshOwners();

    Cpu& cpu_;
    Memory& mem_;
    PortLog& log_;
    WriteGuard& guard_;
    const MemoryArena& arena_;
    const Dos& dos_;
    std::vector<PortOps> devices_;
    std::vector<uint16_t> deviceOfPort_;  // an index into devices_ per port, or kNoDevice
    std::vector<uint16_t> ownerByParagraph_;
    uint64_t ownerGeneration_ = ~uint64_t(0);
};

}  // namespace pcsim

// The processor's side of the bus: libx86emu's memory and port callbacks.
// Devices claim port ranges with read and write handlers; the bus decodes
// each access to the device of its range, keeps the port log, and shows
// the processor's memory writes to a watcher (the write guard's).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cpu.h"
#include "pcsim/memory.h"
#include "pcsim/port_log.h"

namespace pcsim {

// A device's handlers for the ports of one range, called a byte at a time
// with the port's number (the bus splits word and doubleword accesses).
// Without a read handler the range reads FFh, as a write-only latch does;
// without a write handler writes are lost.
struct PortOps {
    std::function<uint8_t(uint16_t port)> read;
    std::function<void(uint16_t port, uint8_t value)> write;
};

// Shown every memory write the processor makes while it is watching,
// before the write lands (a write to the ROM included, which then does not).
class WriteWatcher {
public:
    virtual bool watching() const = 0;
    virtual void written(uint32_t linear, uint8_t width, uint32_t value) = 0;

protected:
    ~WriteWatcher() = default;
};

class Bus {
public:
    Bus(Cpu& cpu, Memory& mem, PortLog& log) : cpu_(cpu), mem_(mem), log_(log), deviceOfPort_(0x10000, kNoDevice) {}

    // Ports `first` to `last` go to `ops`.  A port some device claimed
    // already stays with it.  Ports nobody claims read FFh and lose writes.
    void attach(uint16_t first, uint16_t last, PortOps ops);

    // libx86emu's memory and port access callback.
    unsigned memio(uint32_t addr, uint32_t* val, unsigned type);
    // An OUT made outside an instruction (Machine::out).
    void out(uint16_t port, uint8_t value) { portOut(port, value, 1); }
    void watchWrites(WriteWatcher& watcher) { writes_ = &watcher; }

private:
    static constexpr uint16_t kNoDevice = 0xFFFF;

    uint32_t portIn(uint16_t port, unsigned width);
    void portOut(uint16_t port, uint32_t value, unsigned width);
    uint8_t portInByte(uint16_t port);
    void portOutByte(uint16_t port, uint8_t value);

    Cpu& cpu_;
    Memory& mem_;
    PortLog& log_;
    WriteWatcher* writes_ = nullptr;
    std::vector<PortOps> devices_;
    std::vector<uint16_t> deviceOfPort_;  // an index into devices_ per port, or kNoDevice
};

}  // namespace pcsim

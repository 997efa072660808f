// The processor's side of the bus: libx86emu's memory and port callbacks,
// the port decoding, the port log, and the write guard's view of who owns
// the memory written.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu.h"
#include "dos.h"
#include "interrupt_lines.h"
#include "keyboard.h"
#include "nmi_mask.h"
#include "pcsim/arena.h"
#include "pcsim/pci.h"
#include "pcsim/pic.h"
#include "pcsim/port_log.h"
#include "pcsim/uart.h"
#include "pcsim/write_guard.h"

namespace pcsim {

struct BusDevices {
    Pic& pic;
    InterruptLines& lines;
    std::vector<Uart>& uarts;
    Keyboard& keyboard;
    NmiMask* nmiMask;  // the XT board's latch at A0h-BFh; nullptr on an AT
    PciBus& pci;
};

class Bus {
public:
    Bus(Cpu& cpu, Memory& mem, BusDevices devices, PortLog& log, WriteGuard& guard, const MemoryArena& arena,
        const Dos& dos)
        : cpu_(cpu),
          mem_(mem),
          devices_(devices),
          log_(log),
          guard_(guard),
          arena_(arena),
          dos_(dos),
          ownerByParagraph_(0x10000, 0) {}

    // libx86emu's memory and port access callback.
    unsigned memio(uint32_t addr, uint32_t* val, unsigned type);
    // An OUT made outside an instruction (Machine::out).
    void out(uint16_t port, uint8_t value) { portOut(port, value, 1); }
    // The memory control blocks may have been changed behind DOS's back.
    void forgetOwners() { ownerGeneration_ = ~uint64_t(0); }

private:
    uint32_t portIn(uint16_t port, unsigned width);
    void portOut(uint16_t port, uint32_t value, unsigned width);
    uint8_t portInByte(uint16_t port);
    void portOutByte(uint16_t port, uint8_t value);
    void followUartOutput(Uart& uart);
    void guardWrite(uint32_t addr, uint8_t width, uint32_t value);
    void refreshOwners();

    Cpu& cpu_;
    Memory& mem_;
    BusDevices devices_;
    PortLog& log_;
    WriteGuard& guard_;
    const MemoryArena& arena_;
    const Dos& dos_;
    std::vector<uint16_t> ownerByParagraph_;
    uint64_t ownerGeneration_ = ~uint64_t(0);
};

}  // namespace pcsim

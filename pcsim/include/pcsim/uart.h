// An 8250 serial port: its register file at base+0..base+7.  It keeps what
// is written and answers reads.  A test signals events (Machine::
// uartInterrupt): the event reaches the port's IRQ line when its IER bit is
// set and OUT2 (MCR bit 3) lets the output through, as the PC's wiring does.
// The transmitter holding register is always empty (nothing is sent), so
// setting IER bit 1 makes its interrupt pending at once: the output stays
// up, with OUT2 on, until IER bit 1 is cleared, IIR is read while it names
// that interrupt (02h), or THR is written (which empties at once and makes
// it pending again).
//
//   base+0  RBR (read) / THR (write); DLL while LCR bit 7 (DLAB) is set
//   base+1  IER (low 4 bits);          DLM while DLAB is set
//   base+2  IIR (read, 01h: nothing pending); writes ignored (no FIFO)
//   base+3  LCR
//   base+4  MCR (low 5 bits; bit 3 is OUT2, which gates the IRQ on a PC)
//   base+5  LSR (read)
//   base+6  MSR (read)
//   base+7  SCR
#pragma once

#include <cstdint>

namespace pcsim {

struct UartRegisters {
    uint8_t rbr = 0x00;
    uint8_t thr = 0x00;  // last byte written to the transmitter
    uint8_t ier = 0x00;
    uint8_t iir = 0x01;
    uint8_t lcr = 0x03;
    uint8_t mcr = 0x00;
    uint8_t lsr = 0x60;
    uint8_t msr = 0x00;
    uint8_t scr = 0x00;
    uint8_t dll = 0x0C;
    uint8_t dlm = 0x00;
    bool operator==(const UartRegisters&) const = default;
};

// The 8250's interrupt sources, by their IER bit.
enum class UartInterrupt : uint8_t { ReceivedData = 0, TransmitterEmpty = 1, LineStatus = 2, ModemStatus = 3 };

// The IRQ a PC wires a port at `base` to: 4 for 3F8h and 3E8h, 3 for 2F8h
// and 2E8h, none (-1) elsewhere.
int standardIrqOf(uint16_t base);

class Uart {
public:
    Uart(uint16_t base, UartRegisters initial, int irq = -1) : base_(base), regs_(initial), irq_(irq) {}

    int irq() const { return irq_; }
    // True when an event of `kind` would reach the IRQ line now.
    bool passes(UartInterrupt kind) const;
    // The device signals an event: IIR identifies it until IIR or RBR is
    // read.  Returns passes(kind).
    bool signal(UartInterrupt kind);

    uint16_t base() const { return base_; }
    const UartRegisters& registers() const { return regs_; }
    UartRegisters& registers() { return regs_; }
    bool owns(uint16_t port) const { return port >= base_ && port < base_ + 8; }

    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);

    // Whether the holding register's interrupt holds the port's output up
    // now (pending, and OUT2 on).
    bool holdingInterruptOutput() const { return holdingPending_ && (regs_.mcr & 0x08); }
    // +1 when that output rose since the last call, -1 when it fell, 0
    // otherwise.
    int takeOutputChange();

private:
    bool dlab() const { return (regs_.lcr & 0x80) != 0; }
    bool holdingRegisterEmpty() const { return (regs_.lsr & 0x20) != 0; }
    uint16_t base_;
    UartRegisters regs_;
    int irq_;
    bool holdingPending_ = false;
    bool reportedOutput_ = false;
};

}  // namespace pcsim

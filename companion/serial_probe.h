// Asking an 8250-family serial port which IRQ line it raises.
#pragma once

#include "machine/types.h"

enum class PortAnswer : u8 {
    kLine,      // the line rose with the holding-register interrupt and fell without it
    kNoLine,    // nothing rose, or it did not fall again
    kLoopback,  // MCR bit 4: the port's interrupt goes nowhere; left as it is
    kMissing,   // nothing answers at the address
};

struct SerialAnswer {
    PortAnswer answer;
    u8 irq;  // with kLine
};

// With interrupts disabled and every line but 0 and 1 masked: the line
// control register read and its divisor latch bit cleared, the interrupt
// enable and modem control registers saved; OUT2 set, IER = 00h and then
// 02h (the transmitter holding register empty interrupt), the request registers
// watched on every line VELOTAR accepts; IER = 00h and the line's fall
// awaited. Every register is put back, the masks only after the line fell.
// Every wait is bounded.
SerialAnswer AskSerialPort(u16 base, bool twoControllers);

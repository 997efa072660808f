// The two registers of an 8250-family serial port that the program touches,
// addressed from the port's base I/O address. Every access is followed by
// IoDelay. The line control register is never touched: base + 1 is the
// interrupt enable register as long as its divisor latch bit is clear.
#pragma once

#include "machine/types.h"

inline constexpr u16 kInterruptEnableRegister = 1;  // base + 1
inline constexpr u16 kModemControlRegister = 4;     // base + 4
inline constexpr u8 kModemControlOut2 = 0x08;       // OUT2: gates the port's interrupt line

struct SavedSerialRegisters {
    u8 interruptEnable;
    u8 modemControl;
};

// Reads and saves the interrupt enable register, writes 00h to it, reads and
// saves the modem control register and writes it back with OUT2 cleared.
// Runs with interrupts as the caller has them. base must not be 0.
SavedSerialRegisters SilenceSerialPort(u16 base);

// Writes the saved interrupt enable value, then the saved modem control
// value, with interrupts disabled; nothing is read. Leaves interrupts
// enabled. base must not be 0.
void RestoreSerialPort(u16 base, SavedSerialRegisters saved);

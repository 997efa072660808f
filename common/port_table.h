// The serial port base addresses of COM1 to COM8 that both programs use,
// one table per bus; only the table of the machine's bus (the active one)
// is read or changed.
#pragma once

#include "machine/types.h"

inline constexpr u8 kComPorts = 8;

// COMn's base address in the active table; 0 when none is known, and for a
// com outside 1 to 8.
u16 PortBase(u8 com);

// Replaces COMn's base address in the active table; ignores a com outside
// 1 to 8.
void SetPortBase(u8 com, u16 base);

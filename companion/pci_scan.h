// The PCI functions of the machine, as the PCI BIOS shows them, and the
// edge/level control registers: what /IRQ adds on a PCI machine.
#pragma once

#include "machine/types.h"

struct PciDevice {
    u16 busDevFn;  // bus in the high byte, device << 3 | function in the low byte
    u16 vendor;
    u16 deviceId;
    u8 classCode;
    u8 subclass;
    u8 irq;  // the line its interrupt line register names, 0-15
};

inline constexpr u16 kMostPciDevices = 32;

struct PciMachine {
    bool present;        // a 386 or later, and the PCI BIOS answered
    bool ideController;  // a function of class 01h, subclass 01h
    u16 deviceLines;     // the lines a device's interrupt line register names, a bit each
    u16 count;           // the devices in `devices`, in scan order
    bool more;           // more devices on a line than `devices` holds
    PciDevice devices[kMostPciDevices];
};

// Asks nothing on an 8086 or 286 (int 1Ah AH=B1h means other things on a
// PCjr or Tandy). With the BIOS: buses 0 to the last it reports, devices
// 0-31, functions 0-7 (1-7 only when function 0's header type has bit 7
// set; a vendor of FFFFh is none). Kept: every function whose interrupt pin
// is not 0 and whose interrupt line is 0-15 (FFh and above 15 name no line).
void ScanPci(PciMachine& machine);

// The edge/level control registers, line 0 in bit 0; a set bit marks a
// level-triggered line. Only on a PCI machine: elsewhere 4D0h and 4D1h may
// be something else entirely.
u16 ReadTriggerModes();

// A missing ELCR reads FFh: lines 0, 1, 2, 8 and 13 are edge-triggered on
// every PC, so a set bit there means the register is not there. Inline, so
// that it is only ever a branch (the MSP430 route cannot hand a bit test
// back as a value).
inline constexpr u16 kAlwaysEdgeLines = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 8) | (1u << 13);
inline bool TriggerModesKnown(u16 modes)
{
    return (modes & kAlwaysEdgeLines) == 0;
}

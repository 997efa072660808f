// The BIOS data area at 0040:0000 as the BIOS fills it at power-on: the
// serial and parallel port tables, the equipment word, the hard disk count.
#pragma once

#include "machine/machine.h"
#include "machine/types.h"

inline constexpr u16 kBiosDataSegment = 0x0040;
inline constexpr u16 kBdaComPorts = 0x00;   // 4 words: COM1-COM4 base addresses, 0 = none
inline constexpr u16 kBdaLptPorts = 0x08;   // 3 words: LPT1-LPT3
inline constexpr u16 kBdaEquipment = 0x10;  // the equipment word (int 11h)
inline constexpr u16 kBdaHardDisks = 0x75;  // byte: hard disks the BIOS found
inline constexpr u8 kBdaComEntries = 4;

// Equipment word bits.
inline constexpr u16 kEquipmentFloppy = 0x0001;          // at least one floppy drive
inline constexpr u16 kEquipmentPointingDevice = 0x0004;  // PS/2-style pointing device

// COMn's base address as the BIOS lists it (n = 1 to 4); 0 when none.
static inline u16 BiosComPort(u8 com)
{
    return FarReadWord(kBiosDataSegment, static_cast<u16>(kBdaComPorts + 2 * (com - 1)));
}

// The COM number (1 to 4) whose BIOS entry is address, or 0.
static inline u8 BiosComNumber(u16 address)
{
    if (address == 0) {
        return 0;
    }
    for (u8 com = 1; com <= kBdaComEntries; ++com) {
        if (BiosComPort(com) == address) {
            return com;
        }
    }
    return 0;
}

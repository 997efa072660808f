// The two 8259A interrupt controllers as the transient half reads them: the
// mask registers, and the request and in-service registers through OCW3.
// Every port access is followed by IoDelay. The caller disables interrupts
// around a group of these, and tells whether the machine has the secondary
// controller: with one controller, ports A0h and A1h are never touched.
#pragma once

#include "machine/machine.h"
#include "machine/types.h"

inline constexpr u16 kPrimaryCommandPort = 0x20;
inline constexpr u16 kSecondaryCommandPort = 0xA0;

// The mask registers. A set bit masks its line; lines 0-7 are the
// primary's, 8-15 the secondary's.
inline constexpr u16 kPrimaryMaskPort = 0x21;
inline constexpr u16 kSecondaryMaskPort = 0xA1;

constexpr u16 MaskPortOfIrq(u8 irq)
{
    return irq < 8 ? kPrimaryMaskPort : kSecondaryMaskPort;
}

constexpr u8 MaskRegisterBitOfIrq(u8 irq)
{
    return static_cast<u8>(1u << (irq & 7));
}

// OCW3: what a read of the command port returns from then on. BIOSes and DOS
// leave the request register selected.
inline constexpr u8 kSelectRequestRegister = 0x0A;
inline constexpr u8 kSelectInServiceRegister = 0x0B;

// The interrupt mask word: port 21h in the low byte, A1h in the high byte
// (FFh without a secondary controller: its lines count as masked).
static inline u16 ReadMaskRegisters(bool twoControllers)
{
    const u8 primary = ReadPortAndDelay(kPrimaryMaskPort);
    const u8 secondary = twoControllers ? ReadPortAndDelay(kSecondaryMaskPort) : 0xFF;
    return static_cast<u16>(secondary << 8 | primary);
}

// The low byte to port 21h, then the high byte to A1h.
static inline void WriteMaskRegisters(u16 mask, bool twoControllers)
{
    WritePortAndDelay(kPrimaryMaskPort, static_cast<u8>(mask));
    if (twoControllers) {
        WritePortAndDelay(kSecondaryMaskPort, static_cast<u8>(mask >> 8));
    }
}

// Selects a register on both controllers with OCW3.
static inline void SelectControllerRegister(u8 ocw3, bool twoControllers)
{
    WritePortAndDelay(kPrimaryCommandPort, ocw3);
    if (twoControllers) {
        WritePortAndDelay(kSecondaryCommandPort, ocw3);
    }
}

// Both command ports as a word, primary low; the register read is the one
// selected last.
static inline u16 ReadCommandPorts(bool twoControllers)
{
    const u8 primary = ReadPortAndDelay(kPrimaryCommandPort);
    const u8 secondary = twoControllers ? ReadPortAndDelay(kSecondaryCommandPort) : 0x00;
    return static_cast<u16>(secondary << 8 | primary);
}

// The request registers (IRR), selected first.
static inline u16 ReadRequestRegisters(bool twoControllers)
{
    SelectControllerRegister(kSelectRequestRegister, twoControllers);
    return ReadCommandPorts(twoControllers);
}

// The in-service registers (ISR): selected with 0Bh, read, then the request
// register selected again with 0Ah.
static inline u16 ReadInServiceRegisters(bool twoControllers)
{
    SelectControllerRegister(kSelectInServiceRegister, twoControllers);
    const u16 inService = ReadCommandPorts(twoControllers);
    SelectControllerRegister(kSelectRequestRegister, twoControllers);
    return inService;
}

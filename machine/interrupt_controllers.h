// The two 8259A interrupt controllers as the PC wires them, in one place:
// their ports and commands, the geometry of the IRQ lines (the controller,
// mask bit and vector of each), and the transient half's accesses. The
// resident half takes the same ports, commands and split from
// asm_offsets.inc, which the build generates from this header.
//
// The accesses read the mask registers, and the request and in-service
// registers through OCW3. Every port access is followed by IoDelay. The
// caller disables interrupts around a group of these, and tells whether the
// machine has the secondary controller: with one controller, ports A0h and
// A1h are never touched.
#pragma once

#include "machine/interrupt_vectors.h"
#include "machine/machine.h"
#include "machine/types.h"

inline constexpr u16 kPrimaryCommandPort = 0x20;
inline constexpr u16 kSecondaryCommandPort = 0xA0;

// The mask registers. A set bit masks its line.
inline constexpr u16 kPrimaryMaskPort = 0x21;
inline constexpr u16 kSecondaryMaskPort = 0xA1;

// OCW2: ends the highest-priority level in service on the controller
// written.
inline constexpr u8 kNonSpecificEoi = 0x20;

// Lines 0-7 are the primary's, 8-15 the secondary's, which is cascaded into
// the primary's line 2. The BIOS gives the primary's lines vectors 08h-0Fh,
// the secondary's 70h-77h.
inline constexpr u8 kFirstSecondaryIrq = 8;
inline constexpr u8 kIrqLines = 16;
inline constexpr u8 kPrimaryVectorBase = 0x08;
inline constexpr u8 kSecondaryVectorBase = 0x70;

constexpr u8 VectorOfIrq(u8 irq)
{
    return static_cast<u8>(irq < kFirstSecondaryIrq ? kPrimaryVectorBase + irq
                                                    : kSecondaryVectorBase + (irq - kFirstSecondaryIrq));
}

// The IRQ line of a hardware interrupt vector: the inverse of VectorOfIrq
// for vectors 08h-0Fh and 70h-77h.
constexpr u8 IrqOfVector(u8 vector)
{
    return static_cast<u8>(vector >= kSecondaryVectorBase ? kFirstSecondaryIrq + (vector - kSecondaryVectorBase)
                                                          : vector - kPrimaryVectorBase);
}

// Bit of the line in the 16-bit interrupt mask word: bits 0-7 port 21h,
// bits 8-15 port A1h.
constexpr u16 MaskBitOfIrq(u8 irq)
{
    return static_cast<u16>(1u << irq);
}

// The line's own controller's mask register, and the line's bit in it.
constexpr u16 MaskPortOfIrq(u8 irq)
{
    return irq < kFirstSecondaryIrq ? kPrimaryMaskPort : kSecondaryMaskPort;
}

constexpr u8 MaskRegisterBitOfIrq(u8 irq)
{
    return static_cast<u8>(1u << (irq & (kFirstSecondaryIrq - 1)));
}

static_assert(VectorOfIrq(3) == 0x0B && VectorOfIrq(5) == 0x0D && VectorOfIrq(7) == 0x0F);
static_assert(VectorOfIrq(9) == 0x71 && VectorOfIrq(10) == 0x72 && VectorOfIrq(15) == 0x77);
static_assert(IrqOfVector(0x0B) == 3 && IrqOfVector(0x0F) == 7 && IrqOfVector(0x72) == 10);
static_assert(VectorOfIrq(0) == kTimerVector);
static_assert(MaskBitOfIrq(10) == 0x0400 && MaskBitOfIrq(4) == 0x0010);
static_assert(MaskPortOfIrq(7) == kPrimaryMaskPort && MaskPortOfIrq(8) == kSecondaryMaskPort);
static_assert(MaskRegisterBitOfIrq(10) == 0x04 && MaskRegisterBitOfIrq(4) == 0x10);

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

// The interrupt vector and the mask-word bit of an IRQ line.
#pragma once

#include "machine/types.h"

// IRQ 0-7: vectors 08h-0Fh; IRQ 8-15: vectors 70h-77h.
constexpr u8 VectorOfIrq(u8 irq)
{
    return static_cast<u8>(irq < 8 ? 0x08 + irq : 0x70 + (irq - 8));
}

// The IRQ line of a hardware interrupt vector: the inverse of VectorOfIrq
// for vectors 08h-0Fh and 70h-77h.
constexpr u8 IrqOfVector(u8 vector)
{
    return static_cast<u8>(vector >= 0x70 ? 8 + (vector - 0x70) : vector - 0x08);
}

// Bit of the line in the 16-bit interrupt mask word: bits 0-7 port 21h,
// bits 8-15 port A1h.
constexpr u16 MaskBitOfIrq(u8 irq)
{
    return static_cast<u16>(1u << irq);
}

static_assert(VectorOfIrq(3) == 0x0B && VectorOfIrq(5) == 0x0D && VectorOfIrq(7) == 0x0F);
static_assert(VectorOfIrq(9) == 0x71 && VectorOfIrq(10) == 0x72 && VectorOfIrq(15) == 0x77);
static_assert(IrqOfVector(0x0B) == 3 && IrqOfVector(0x0F) == 7 && IrqOfVector(0x72) == 10);
static_assert(MaskBitOfIrq(10) == 0x0400 && MaskBitOfIrq(4) == 0x0010);

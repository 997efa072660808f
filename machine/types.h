// Fixed-width types shared by the transient half (clang --target=msp430,
// translated for the 8086) and the host tools and tests that look at the
// same records.
#pragma once

#include <stdint.h>

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;

// Flags are bytes holding one of these two values.
inline constexpr u8 kFlagOff = 0x00;
inline constexpr u8 kFlagOn = 0xFF;

// A real-mode far pointer as the processor stores it: offset first.
struct FarPointer {
    u16 offset;
    u16 segment;
} __attribute__((packed));

static_assert(sizeof(FarPointer) == 4);

// The address segment:offset names: 20 bits, or 21 for an address in the
// high memory area above FFFFFh. A u32 holds it.
constexpr u32 LinearAddress(u16 segment, u16 offset)
{
    return (static_cast<u32>(segment) << 4) + offset;
}

constexpr u32 LinearAddress(FarPointer pointer)
{
    return LinearAddress(pointer.segment, pointer.offset);
}

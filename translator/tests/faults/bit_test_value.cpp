// clang's MSP430 fault: `(x & y) != 0` used as a value, where the AND's
// result is needed too, becomes AND, TST.B, then the status word's bit 0,
// the carry, as the answer. TST always sets the carry, so the answer is
// always 1. (BIT alone, when the AND's result is not needed, is right: BIT
// sets the carry to not Z.)
#include <stdint.h>

extern "C" uint16_t BitTestValue(uint8_t x, uint8_t y)
{
    const uint8_t both = static_cast<uint8_t>(x & y);
    return static_cast<uint16_t>(static_cast<uint16_t>(both != 0) + both);
}

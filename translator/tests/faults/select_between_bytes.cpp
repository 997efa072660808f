// clang's MSP430 fault: a select between two bytes, widened, returns all 16
// bits of `a` where b == c: the jump past ADD.B skips the only operation
// that clears bits 8-15.
#include <stdint.h>

extern "C" uint32_t SelectBetweenBytes(uint16_t a, uint16_t b, uint16_t c)
{
    const uint8_t x = static_cast<uint8_t>(a);
    const uint8_t v = b != c ? static_cast<uint8_t>(x - 32u) : x;
    return v;
}

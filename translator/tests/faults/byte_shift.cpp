// clang's MSP430 fault: a byte shifted by a variable count keeps bits 8-15
// of the 16-bit register it was copied from where the count is 0: the loop
// of ADD.B that a count of 0 skips is the only operation that clears them,
// and the quotient's divisor takes all 16 bits. (A case of the differential
// test, seed 190 of its small cases.)
#include <stdint.h>

extern "C" uint32_t ByteShift(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    int32_t slots[4] = {static_cast<int32_t>(d), static_cast<int32_t>(c), static_cast<int32_t>(b),
                        static_cast<int32_t>(a)};
    const int8_t low = static_cast<int8_t>(c ^ d);
    const uint8_t v = static_cast<uint16_t>(static_cast<unsigned>(static_cast<uint16_t>(slots[d & 3u])) *
                                            static_cast<unsigned>(static_cast<uint16_t>(low))) != c
                          ? static_cast<uint8_t>(static_cast<uint32_t>(b) == static_cast<uint32_t>(d))
                          : static_cast<uint8_t>(static_cast<unsigned>(static_cast<uint8_t>(b)) << (a & 7u));
    slots[static_cast<uint16_t>(low) & 3u] = static_cast<int32_t>(
        static_cast<int32_t>(a) / static_cast<int32_t>((static_cast<uint32_t>(v) & 0x7FFFFFFFu) | 1u));
    return static_cast<uint32_t>(slots[0] ^ slots[1] ^ slots[2] ^ slots[3]) + v;
}

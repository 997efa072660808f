// Bulk access to the address space.
#include "pcsim/memory.h"

namespace pcsim {

std::vector<uint8_t> Memory::bytes(uint32_t a, size_t n) const {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = byte(a + uint32_t(i));
    return out;
}

void Memory::setBytes(uint32_t a, const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) setByte(a + uint32_t(i), data[i]);
}

void Memory::fill(uint32_t a, size_t n, uint8_t v) {
    for (size_t i = 0; i < n; ++i) setByte(a + uint32_t(i), v);
}

}  // namespace pcsim

// The 1 MiB physical address space.  Addresses wrap at 1 MiB (A20 off).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pcsim/types.h"

namespace pcsim {

class Memory {
public:
    static constexpr uint32_t size = 0x100000;
    static constexpr uint32_t mask = size - 1;

    Memory() : bytes_(size + 4, 0) {}

    uint8_t byte(uint32_t a) const { return bytes_[a & mask]; }
    uint16_t word(uint32_t a) const { return uint16_t(byte(a) | (byte(a + 1) << 8)); }
    uint32_t dword(uint32_t a) const { return word(a) | (uint32_t(word(a + 2)) << 16); }
    FarPtr farPtr(uint32_t a) const { return {word(a + 2), word(a)}; }

    void setByte(uint32_t a, uint8_t v) { bytes_[a & mask] = v; }
    void setWord(uint32_t a, uint16_t v) {
        setByte(a, uint8_t(v));
        setByte(a + 1, uint8_t(v >> 8));
    }
    void setDword(uint32_t a, uint32_t v) {
        setWord(a, uint16_t(v));
        setWord(a + 2, uint16_t(v >> 16));
    }
    void setFarPtr(uint32_t a, FarPtr p) {
        setWord(a, p.offset);
        setWord(a + 2, p.segment);
    }

    std::vector<uint8_t> bytes(uint32_t a, size_t n) const;
    void setBytes(uint32_t a, const uint8_t* data, size_t n);
    void setBytes(uint32_t a, const std::vector<uint8_t>& data) { setBytes(a, data.data(), data.size()); }
    void fill(uint32_t a, size_t n, uint8_t v);

    // Direct access for the processor's bus (hot path).
    uint8_t* raw() { return bytes_.data(); }
    const uint8_t* raw() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
};

inline uint32_t linear(uint16_t segment, uint16_t offset) { return FarPtr{segment, offset}.linear(); }

}  // namespace pcsim

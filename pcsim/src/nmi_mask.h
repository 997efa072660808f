// The PC's and XT's NMI mask register: a write-only latch that every port
// from A0h to BFh selects.  Bit 7 set lets NMI through (parity errors, the
// 8087's errors); the other bits are not wired.  Nothing drives the bus on a
// read, which finds FFh.  The BIOS sets it to 80h at power-on.
#pragma once

#include <cstdint>

namespace pcsim {

class NmiMask {
public:
    static constexpr uint8_t powerOn = 0x80;

    static bool decodes(uint16_t port) { return port >= 0xA0 && port <= 0xBF; }
    static uint8_t read() { return 0xFF; }
    void write(uint8_t value) { value_ = value; }
    uint8_t value() const { return value_; }

private:
    uint8_t value_ = powerOn;
};

}  // namespace pcsim

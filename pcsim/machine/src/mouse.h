// A mouse driver on int 33h: reset (AX=0) reports an installed driver with
// the configured buttons; every call is counted with its AX.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu.h"

namespace pcsim {

class Mouse {
public:
    Mouse(Cpu& cpu, uint16_t buttons) : cpu_(cpu), buttons_(buttons) {}

    void service();
    uint32_t calls() const { return uint32_t(callAx_.size()); }
    const std::vector<uint16_t>& callAx() const { return callAx_; }

private:
    Cpu& cpu_;
    uint16_t buttons_;
    std::vector<uint16_t> callAx_;
};

}  // namespace pcsim

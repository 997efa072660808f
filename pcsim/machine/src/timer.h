// The timer: IRQ 0 every `period` instructions, or never (period 0).
#pragma once

#include <cstdint>

namespace pcsim {

class Timer {
public:
    explicit Timer(uint64_t period) : period_(period), next_(period ? period : ~uint64_t(0)) {}

    uint64_t nextTick() const { return next_; }
    // True when a tick is due at `now`; the next one is a period later.
    bool tick(uint64_t now) {
        if (now < next_) return false;
        next_ = now + period_;
        return true;
    }

private:
    uint64_t period_;
    uint64_t next_;
};

}  // namespace pcsim

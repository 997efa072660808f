// C++ run when execution reaches an address: the services behind the ROM's
// stubs and the scaffold's counters.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "pcsim/memory.h"
#include "pcsim/types.h"

namespace pcsim {

class Traps {
public:
    Traps() : marked_(Memory::size, 0) {}

    void add(FarPtr at, std::function<void()> fn) {
        marked_[at.linear()] = 1;
        actions_[at.linear()] = std::move(fn);
    }
    // Runs the trap at `linear`, if there is one; true when one ran.
    bool run(uint32_t linear) {
        if (!marked_[linear]) return false;
        actions_[linear]();
        return true;
    }

private:
    std::vector<uint8_t> marked_;  // a flag per address, checked before every instruction
    std::unordered_map<uint32_t, std::function<void()>> actions_;
};

}  // namespace pcsim

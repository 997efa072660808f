// Every IN and OUT the processor executes, in order, with the instruction
// count at which it happened.
#pragma once

#include <cstdint>
#include <vector>

#include "pcsim/types.h"

namespace pcsim {

struct PortAccess {
    uint64_t instruction = 0;  // Machine::instructions() when it happened
    uint16_t port = 0;
    uint32_t value = 0;
    uint8_t width = 1;  // bytes: 1, 2 or 4
    bool isOut = false;
    FarPtr at{};  // CS:IP of the IN/OUT instruction
    bool operator==(const PortAccess&) const = default;
};

class PortLog {
public:
    void record(const PortAccess& a) { entries_.push_back(a); }
    void clear() { entries_.clear(); }

    const std::vector<PortAccess>& all() const { return entries_; }
    // Accesses to one port, or to [first, last].
    std::vector<PortAccess> forPort(uint16_t port) const { return forRange(port, port); }
    std::vector<PortAccess> forRange(uint16_t first, uint16_t last) const;
    // Only writes (OUT) or only reads (IN) to a port.
    std::vector<PortAccess> writesTo(uint16_t port) const;
    std::vector<PortAccess> readsFrom(uint16_t port) const;
    // Accesses at or after an instruction count.
    std::vector<PortAccess> since(uint64_t instruction) const;

private:
    std::vector<PortAccess> entries_;
};

}  // namespace pcsim

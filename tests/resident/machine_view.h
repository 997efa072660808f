// Small views of a pcsim machine that the resident suites share: the
// controllers' masks, the port accesses made by code in one segment, and
// the pairs (port, value) they wrote.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "pcsim/machine.h"

namespace velotar::test {

// A machine without the timer: only the interrupts a test raises happen.
pcsim::MachineConfig WithoutTimer();
// A machine whose timer ticks every `period` instructions.
pcsim::MachineConfig WithTimer(uint64_t period = 20000);

// Sets both mask registers directly (not through the processor, so nothing
// shows in the port log).
void SetMasks(pcsim::Machine& machine, uint16_t maskWord);
uint16_t Masks(const pcsim::Machine& machine);

// The accesses made by instructions in `segment`, at or after `since`.
std::vector<pcsim::PortAccess> AccessesFrom(const pcsim::Machine& machine, uint16_t segment, uint64_t since = 0);

struct PortWrite {
    uint16_t port = 0;
    uint8_t value = 0;
    bool operator==(const PortWrite&) const = default;
};
void PrintTo(const PortWrite& write, std::ostream* out);

std::vector<PortWrite> WritesIn(const std::vector<pcsim::PortAccess>& accesses);
// The ports read, in order.
std::vector<uint16_t> ReadsIn(const std::vector<pcsim::PortAccess>& accesses);

}  // namespace velotar::test

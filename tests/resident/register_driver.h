// The foreground program of the resident tests (fixtures/register_driver.asm):
// a .COM that loads the registers and flags a test chooses, issues one
// software interrupt, and optionally spins so that device interrupts land on
// known registers.
#pragma once

#include <cstdint>
#include <vector>

#include "pcsim/machine.h"

namespace velotar::test {

// What the driver loads before its interrupt. `flags` is popped as is: give
// IF (0200h) for a foreground that takes device interrupts.
struct DriverRegisters {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0x0002;
};

// Distinctive values in every register, so that a handler that changes one
// cannot hide behind a zero: AX is the caller's choice, DS and ES point at
// ordinary memory that no handler here uses.
DriverRegisters Distinctive(uint16_t ax);

struct DriverRun {
    DriverRegisters registers;
    uint8_t interrupt = 0;  // 0: none
    bool spin = false;      // after the interrupt, LOOP until CX is 0
};

// The driver's image with its parameter block filled in.
std::vector<uint8_t> DriverImage(const DriverRun& run);

// Runs the driver on `machine` and returns how the run ended.
pcsim::RunResult RunDriver(pcsim::Machine& machine, const DriverRun& run, uint64_t budget = pcsim::kDefaultBudget);

// Issues one software interrupt from the driver and returns the call as the
// watch on that vector saw it (registers at entry and after the IRET). The
// run must end with exit code 0.
pcsim::HandlerCall CallInterrupt(pcsim::Machine& machine, uint8_t interrupt, const DriverRegisters& registers);

// The registers a call hands in, as pcsim reports them.
bool SameRegisters(const pcsim::Registers& actual, const DriverRegisters& expected);

}  // namespace velotar::test

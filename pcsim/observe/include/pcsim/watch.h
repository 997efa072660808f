// Entry and exit of a vector's handler, as seen by the interrupted program.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pcsim/types.h"

namespace pcsim {

struct HandlerCall {
    uint8_t vector = 0;
    bool hardware = false;  // taken from the interrupt controller
    int irq = -1;           // hardware: the IRQ line
    // The interrupted program's registers at the instruction boundary where
    // the processor took the interrupt: CS:IP is the return address and
    // flags are FLAGS before IF and TF were cleared.
    Registers entry{};
    // The registers right after the IRET that popped this call's frame
    // (whichever handler in a chain executed it); empty until then.
    std::optional<Registers> exit;
    // The lowest SP seen on the interrupted program's stack segment while
    // the call was open (frame included).
    uint16_t lowestSp = 0;
    uint64_t enteredAt = 0;  // instruction counts
    uint64_t returnedAt = 0;

    bool returned() const { return exit.has_value(); }
    // Bytes below the interrupted program's SP the stack reached.
    uint16_t stackDepth() const { return uint16_t(entry.sp() - lowestSp); }
    // Every register and flag the same on return as on entry.
    bool preservedEverything() const { return exit && *exit == entry; }
};

struct HandlerWatch {
    uint8_t vector = 0;
    std::vector<HandlerCall> calls;
};

}  // namespace pcsim

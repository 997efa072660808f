// What the machine tells those who watch it run: the instruction about to
// run, every interrupt entry, the timer's ticks and the programs the loader
// placed.  The machine knows nothing of what its observers do.
#pragma once

#include <cstdint>
#include <string>

#include "pcsim/types.h"

namespace pcsim {

// A program the loader placed, by file name without extension: its memory
// [begin, end) and the segment its linker's offsets count from.
struct LoadedProgram {
    std::string name;
    uint32_t begin, end;
    uint16_t codeBase;
};

class Observer {
public:
    // Before every instruction, once interrupts and traps are done with it.
    virtual void beforeInstruction() {}
    // Dispatch through `vector` is about to push the frame returning to
    // `returnTo` (`irq` for a hardware interrupt, -1 otherwise).
    virtual void interruptEntered(uint8_t /*vector*/, FarPtr /*returnTo*/, bool /*hardware*/, int /*irq*/) {}
    // Whatever was interrupted will not return: a new program, the idle loop.
    virtual void interruptedForgotten() {}
    // The timer ticks at `now`, before it raises IRQ 0.
    virtual void timerTicked(uint64_t /*now*/) {}
    virtual void programLoaded(const LoadedProgram& /*program*/) {}

protected:
    ~Observer() = default;
};

}  // namespace pcsim

// Scripted stand-ins for other software: a routine on a vector whose
// behaviour the test chooses, and a program that hooks a vector and chains
// to what was there.  Both are real x86 code placed in pcsim's scaffold
// area (segment D000h, outside the DOS arena), so their port accesses show
// in the port log like any program's and their pushes land on the
// interrupted program's stack.
#pragma once

#include <cstdint>
#include <vector>

#include "pcsim/types.h"

namespace pcsim {

// The steps of a routine, run in order each time it is entered.  Every step
// preserves all registers and, except enableInterrupts/disableInterrupts,
// the flags.  The routine ends with IRET unless chainToPrevious() is given.
class RoutineScript {
public:
    enum class Op {
        RecordRegisters,    // registers as they are at this point
        OutByte,            // OUT port, value
        MaskLine,           // set the line's IMR bit
        UnmaskLine,         // clear the line's IMR bit
        EnableInterrupts,   // STI
        DisableInterrupts,  // CLI
        Spend,              // about `count` + 3 instructions of busy loop
        RaiseIrq,           // a device raises `line` at this point (on the first `count` entries; 0: every entry)
    };
    struct Step {
        Op op;
        uint16_t port = 0;
        uint8_t value = 0;
        int line = 0;
        uint16_t count = 0;
    };

    RoutineScript& recordRegisters() { return add({Op::RecordRegisters}); }
    // Non-specific EOI (20h) to port 20h.
    RoutineScript& eoiPrimary() { return out(0x20, 0x20); }
    // Non-specific EOI to port A0h only.
    RoutineScript& eoiSecondary() { return out(0xA0, 0x20); }
    // What a driver on `line` does: secondary lines A0h then 20h, primary 20h.
    RoutineScript& eoiFor(int line);
    // Specific EOI (60h + level) to the line's own controller.
    RoutineScript& specificEoi(int line);
    RoutineScript& out(uint16_t port, uint8_t value) { return add({Op::OutByte, port, value}); }
    RoutineScript& maskLine(int line) { return add({Op::MaskLine, 0, 0, line}); }
    RoutineScript& unmaskLine(int line) { return add({Op::UnmaskLine, 0, 0, line}); }
    RoutineScript& enableInterrupts() { return add({Op::EnableInterrupts}); }
    RoutineScript& disableInterrupts() { return add({Op::DisableInterrupts}); }
    RoutineScript& spend(uint16_t loops) { return add({Op::Spend, 0, 0, 0, loops}); }
    RoutineScript& raiseIrq(int line) { return add({Op::RaiseIrq, 0, 0, line}); }
    // The same on the routine's first entry only: a device that interrupts
    // once more and then waits to be serviced.
    RoutineScript& raiseIrqOnce(int line) { return add({Op::RaiseIrq, 0, 0, line, 1}); }
    // End with a far jump to the handler that was on the vector before (an
    // IRET when the vector was empty).
    RoutineScript& chainToPrevious() {
        chain_ = true;
        return *this;
    }

    const std::vector<Step>& steps() const { return steps_; }
    bool chains() const { return chain_; }

private:
    RoutineScript& add(Step s) {
        steps_.push_back(s);
        return *this;
    }
    std::vector<Step> steps_;
    bool chain_ = false;
};

// A routine placed on a vector by Machine::installRoutine.
struct SoftwareRoutine {
    uint8_t vector = 0;
    FarPtr entry{};
    FarPtr previous{};                 // the vector's handler before
    uint32_t calls = 0;                // times entered
    std::vector<Registers> recorded;   // one per RecordRegisters step executed
    std::vector<uint64_t> recordedAt;  // the instruction count of each
};

// A program that hooked a vector (Machine::hookVector): its handler counts
// the call and jumps far to the handler found on the vector when it hooked
// (returns with IRET when that was 0000:0000).
struct ChainHook {
    uint8_t vector = 0;
    FarPtr entry{};
    FarPtr previous{};
    uint32_t calls = 0;
    std::vector<Registers> entries;  // the registers of each call on entry
};

// Calls that reached one of the configured multiplex programs with its own
// identifier in AH.
struct MultiplexProgramCalls {
    uint8_t id = 0;
    FarPtr entry{};
    std::vector<Registers> calls;
};

}  // namespace pcsim

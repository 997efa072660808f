// The machine's insides: the processor, the devices and DOS, wired
// together, and the loop that steps the processor and delivers interrupts.
// Not a public header: tests use pcsim/machine.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bios.h"
#include "bus.h"
#include "console.h"
#include "cpu.h"
#include "dos.h"
#include "interrupt_lines.h"
#include "keyboard.h"
#include "mouse.h"
#include "nmi_mask.h"
#include "pcsim/arena.h"
#include "pcsim/config.h"
#include "pcsim/machine.h"
#include "pcsim/memory.h"
#include "pcsim/pic.h"
#include "pcsim/port_log.h"
#include "pcsim/run_result.h"
#include "pcsim/trace.h"
#include "pcsim/uart.h"
#include "pcsim/write_guard.h"
#include "rom.h"
#include "run_control.h"
#include "scaffold.h"
#include "timer.h"
#include "tracer.h"
#include "traps.h"
#include "watches.h"

namespace pcsim {

struct PeriodicIrq {
    int line;
    uint64_t period;
    uint64_t next;
};

struct Core {
    explicit Core(const MachineConfig& cfg);

    // ---- stepping (core.cpp) --------------------------------------------
    RunResult execute(uint64_t budget);
    int onInstruction();
    void decodeNext(uint32_t lin);
    bool trapMissingInstruction(uint32_t lin);  // instruction_screen.cpp decides
    void fixPushedFlags();
    void lendSsToEbpOperand(uint32_t first, uint32_t opAt);  // ebp_segment.cpp
    void returnLentDs();
    // The instruction about to run is a new start: no shadow, no PUSHF
    // pending, no watched call to return to.
    void forgetInterrupted();

    // ---- interrupt delivery (dispatch.cpp) ------------------------------
    int onInterrupt(uint8_t num, unsigned type);
    void dispatch(uint8_t vector, FarPtr returnTo, bool hardware, int irq);
    void deliverHardwareInterrupt();

    // ---- events (core.cpp) ----------------------------------------------
    void recomputeNextEvent();
    void processEvents();

    // ---- programs and the trace (core.cpp) ------------------------------
    void programLoaded(const RunOptions& o);
    const Trace& startTrace(const TraceConfig& config);

    // ---- the processor and the address space ----------------------------
    MachineConfig config;
    Memory mem;
    Cpu cpu;
    Traps traps;
    RomPoints rom;

    // ---- devices, DOS and other software --------------------------------
    Pic pic;
    std::optional<NmiMask> nmiMask;  // the XT board's
    InterruptLines lines{pic};
    std::vector<Uart> uarts;
    PciBus pci;
    Timer timer;
    RunControl run;
    Keyboard keyboard;
    Console console;
    Bios bios;
    Mouse mouse;
    MemoryArena arena;
    Dos dos;
    Scaffold scaffold;
    PortLog portLog;
    WriteGuard guard;
    Watches watches;
    InstructionTrace trace;
    Bus bus;

    // ---- the stepping loop's state --------------------------------------
    bool inhibitNext = false;   // the instruction about to run is STI (IF=0), MOV SS or POP SS
    bool fixPushfNext = false;  // the instruction about to run is PUSHF/PUSHFD
    // DS as it was before an a32 [ebp+disp8] instruction ran with SS's base in it.
    struct LentDs {
        bool active = false;
        uint16_t selector = 0;
        uint32_t base = 0;
    } lentDs;

    uint64_t nextEventAt = ~uint64_t(0);
    uint64_t runEnd = ~uint64_t(0);
    std::vector<PeriodicIrq> periodic;
    std::multimap<uint64_t, int> oneShotIrqs;

    std::vector<LoadedProgram> loaded;
    std::unique_ptr<Tracer> tracer;  // while a trace is on
};

}  // namespace pcsim

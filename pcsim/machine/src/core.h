// The machine itself: the processor, the bus with the board's devices, the
// BIOS and DOS in ROM, wired together, and the loop that steps the
// processor, delivers interrupts and runs the ROM's services.  Observers
// (observer.h) are told what happens; the machine does not depend on them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "bios.h"
#include "bus.h"
#include "console.h"
#include "cpu.h"
#include "dos.h"
#include "ebp_segment.h"
#include "guarded_writes.h"
#include "interrupt_lines.h"
#include "keyboard.h"
#include "mouse.h"
#include "nmi_mask.h"
#include "observer.h"
#include "pcsim/arena.h"
#include "pcsim/config.h"
#include "pcsim/keyboard.h"
#include "pcsim/memory.h"
#include "pcsim/pci.h"
#include "pcsim/pic.h"
#include "pcsim/port_log.h"
#include "pcsim/run_options.h"
#include "pcsim/run_result.h"
#include "pcsim/uart.h"
#include "pcsim/write_guard.h"
#include "rom.h"
#include "run_control.h"
#include "timer.h"
#include "traps.h"

namespace pcsim {

class Core {
public:
    explicit Core(const MachineConfig& config);
    // libx86emu holds a pointer to the core: it stays where it was made.
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // ---- running --------------------------------------------------------
    // Loads the program and runs it until it ends or the budget runs out.
    RunResult run(const RunOptions& options);
    // The shell's idle loop for `instructions` instructions.
    RunResult idle(uint64_t instructions);
    // Goes on from where the last run stopped.
    RunResult resume(uint64_t budget);

    // ---- events ---------------------------------------------------------
    void raiseIrqAt(int line, uint64_t instruction);
    void raiseIrqEvery(int line, uint64_t period, uint64_t firstAt);
    void stopRaising(int line);
    void typeKeyAt(Key key, uint64_t instruction);

    // ---- observers ------------------------------------------------------
    // Told of what happens from now on, in the order they were added.
    void addObserver(Observer& observer) { observers_.push_back(&observer); }
    void removeObserver(Observer& observer) { std::erase(observers_, &observer); }
    // Every program loaded so far, in order.
    const std::vector<LoadedProgram>& loadedPrograms() const { return loaded_; }

    // ---- the parts ------------------------------------------------------
    const MachineConfig& config() const { return config_; }
    Memory& memory() { return mem_; }
    const Memory& memory() const { return mem_; }
    Cpu& cpu() { return cpu_; }
    const Cpu& cpu() const { return cpu_; }
    Traps& traps() { return traps_; }
    const RomPoints& rom() const { return rom_; }
    InterruptLines& lines() { return lines_; }
    Pic& pic() { return pic_; }
    const Pic& pic() const { return pic_; }
    const std::optional<NmiMask>& nmiMask() const { return nmiMask_; }
    // The serial port at `base`, or nullptr.
    Uart* uart(uint16_t base);
    Keyboard& keyboard() { return keyboard_; }
    const Keyboard& keyboard() const { return keyboard_; }
    Console& console() { return console_; }
    const Console& console() const { return console_; }
    const Mouse& mouse() const { return mouse_; }
    const MemoryArena& arena() const { return arena_; }
    const Dos& dos() const { return dos_; }
    PortLog& portLog() { return portLog_; }
    const PortLog& portLog() const { return portLog_; }
    WriteGuard& writeGuard() { return guard_; }
    // An OUT made outside an instruction, as the program or the shell would.
    void out(uint16_t port, uint8_t value) { bus_.out(port, value); }

private:
    struct PeriodicIrq {
        int line;
        uint64_t period;
        uint64_t next;
    };

    // The stepping loop.
    RunResult execute(uint64_t budget);
    int onInstruction();
    void decodeNext(uint32_t lin);
    bool trapMissingInstruction(uint32_t lin);
    void fixPushedFlags();
    // The instruction about to run is a new start: no shadow, no PUSHF
    // pending, nothing interrupted to return to.
    void forgetInterrupted();
    void programLoaded(const RunOptions& o);

    // Interrupt delivery through the vector table.
    int onInterrupt(uint8_t num, unsigned type);
    void dispatch(uint8_t vector, FarPtr returnTo, bool hardware, int irq);
    void deliverHardwareInterrupt();

    // Events at instruction counts.
    void recomputeNextEvent();
    void processEvents();

    MachineConfig config_;
    Memory mem_;
    Cpu cpu_;
    EbpSegment ebp_{cpu_, mem_};
    Traps traps_;
    RomPoints rom_;

    Pic pic_;
    std::optional<NmiMask> nmiMask_;  // the XT board's
    InterruptLines lines_{pic_};
    std::vector<Uart> uarts_;
    PciBus pci_;
    Timer timer_;
    RunControl run_;
    Keyboard keyboard_;
    Console console_;
    Bios bios_;
    Mouse mouse_;
    MemoryArena arena_;
    Dos dos_;
    PortLog portLog_;
    WriteGuard guard_;
    GuardedWrites guardedWrites_{cpu_, guard_, arena_, dos_};
    Bus bus_;

    std::vector<Observer*> observers_;
    std::vector<LoadedProgram> loaded_;

    bool inhibitNext_ = false;   // the instruction about to run is STI (IF=0), MOV SS or POP SS
    bool fixPushfNext_ = false;  // the instruction about to run is PUSHF/PUSHFD
    uint64_t nextEventAt_ = ~uint64_t(0);
    uint64_t runEnd_ = ~uint64_t(0);
    std::vector<PeriodicIrq> periodic_;
    std::multimap<uint64_t, int> oneShotIrqs_;
};

}  // namespace pcsim

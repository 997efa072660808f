// The machine's insides, shared by the device models and services.  Not a
// public header: tests use pcsim/machine.h.
#pragma once

#include <x86emu.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pcsim/arena.h"
#include "pcsim/config.h"
#include "pcsim/keyboard.h"
#include "pcsim/loader.h"
#include "pcsim/machine.h"
#include "pcsim/memory.h"
#include "pcsim/pic.h"
#include "pcsim/port_log.h"
#include "pcsim/routine.h"
#include "pcsim/run_result.h"
#include "pcsim/uart.h"
#include "pcsim/watch.h"
#include "pcsim/write_guard.h"

#undef u8
#undef u16
#undef u32
#undef u64
#undef s8
#undef s16
#undef s32
#undef s64

namespace pcsim {

class Emitter;

struct EmuDeleter {
    void operator()(x86emu_t* e) const { x86emu_done(e); }
};

// Entry points and loop addresses inside the ROM.
struct RomPoints {
    FarPtr iretStub, idleLoop;
    FarPtr dosEntry, dosReturn, dosOutputLoop, dosInputLoop, dosBreak;
    FarPtr kbdReadWait;
    FarPtr terminateAddress;  // int 22h at power-on
    FarPtr shellStackTop;
};

// A console write that DOS performs one byte per pass of its output loop,
// so that interrupts (a key press) can land in the middle.
struct ConsoleOutput {
    bool active = false;
    std::vector<uint8_t> bytes;
    size_t next = 0;
    bool returnsCount = false;  // 40h: AX = bytes written
};

struct DosState {
    uint16_t currentPsp = 0;
    bool breakOn = false;
    bool breakPending = false;  // Ctrl-Break seen by DOS's int 1Bh handler
    std::string console;
    ConsoleOutput output;
    uint8_t inputFunction = 0;  // 01h, 07h or 08h while waiting for a key
    uint16_t spBeforeBreak = 0;  // SP when DOS issued int 23h
    uint8_t lastReturnCode = 0;
    uint8_t lastTerminationType = 0;
};

struct PeriodicIrq {
    int line;
    uint64_t period;
    uint64_t next;
};

struct OpenCall {
    HandlerWatch* watch;
    size_t index;
    uint16_t ss;
    uint16_t sp;  // interrupted program's SP (before the frame)
    FarPtr returnTo;
};

struct Core {
    explicit Core(const MachineConfig& cfg);

    // ---- processor (cpu.cpp) ------------------------------------------
    x86emu_regs_t& x() { return emu->x86; }
    const x86emu_regs_t& x() const { return emu->x86; }
    uint64_t tsc() const { return emu->x86.R_TSC; }
    Registers registers() const;
    void setSegment(int index, uint16_t value);
    void setCsIp(FarPtr p);
    void push16(uint16_t v);
    uint16_t pop16();
    uint16_t correctedFlags(uint32_t flags) const;
    // The FLAGS word of the interrupt frame on top of the stack.
    void setFrameFlag(uint32_t bit, bool on);
    unsigned memio(uint32_t addr, uint32_t* val, unsigned type);
    uint32_t portIn(uint16_t port, unsigned width);
    void portOut(uint16_t port, uint32_t value, unsigned width);
    uint8_t portInByte(uint16_t port);
    void portOutByte(uint16_t port, uint8_t value);
    void guardWrite(uint32_t addr, uint8_t width, uint32_t value);

    // ---- stepping and delivery (core.cpp, dispatch.cpp) ------------------
    int onInstruction();
    int onInterrupt(uint8_t num, unsigned type);
    void dispatch(uint8_t vector, FarPtr returnTo, bool hardware, int irq);
    void deliverHardwareInterrupt();
    void trackOpenCalls();
    void decodeNext(uint32_t lin);
    void lendSsToEbpOperand(uint32_t first, uint32_t opAt);  // ebp_segment.cpp
    void returnLentDs();
    void fixPushedFlags();
    RunResult execute(uint64_t budget);
    void finish(Ending e);

    // ---- events (core.cpp) ----------------------------------------------
    void recomputeNextEvent();
    void processEvents();
    void updateIrqPending() { irqPending = pic.interruptPending(); }
    void raiseIrq(int line);

    // ---- traps (core.cpp) -----------------------------------------------
    void addTrap(FarPtr at, std::function<void()> fn);

    // ---- ROM (rom.cpp) --------------------------------------------------
    void buildRom();
    FarPtr emitServiceStub(Emitter& e, std::function<void()> fn);
    void emitBios(Emitter& e);
    void emitDos(Emitter& e);
    void emitDefaultIrqHandlers(Emitter& e);
    void writeConfigTable();
    void setupBiosDataArea();
    uint16_t equipmentWord() const;

    // ---- DOS (dos.cpp, dos_console.cpp, dos_process.cpp) --------------
    void dosService();
    void dosOutputStep();
    void startConsoleInput(uint8_t function);
    void dosInputStep();
    bool waitForKeyPress();
    void dosDefaultCtrlC();
    bool dosFunctionChecksBreak(uint8_t ah) const;
    bool takeCtrlC();
    void startConsoleOutput(std::vector<uint8_t> bytes, bool returnsCount);
    void consoleByte(uint8_t b);
    void enterBreakHandler();
    void afterBreakHandler();
    void terminateProgram(Ending how, uint8_t code, TerminateVia via, uint16_t keepParagraphs = 0);
    void int20Service();
    void int27Service();
    RunResult load(const RunOptions& o);
    std::optional<uint16_t> allocateEnvironment(const RunOptions& o);
    void setEntryRegisters(const ProgramImage& prog, uint16_t psp, uint16_t size);

    // ---- BIOS (bios.cpp, keyboard.cpp) ----------------------------------
    void int15Service();
    void int1AService();
    void int10Service();
    void int16Service();
    uint8_t int09Service();
    bool bufferKey(uint16_t word);
    std::optional<uint16_t> peekKey() const;
    std::optional<uint16_t> takeKey();
    void clearKeyBuffer();
    void pressKey(Key k);
    uint8_t scanCodeForController() const;
    bool keyCanStillArrive() const;

    // ---- mouse, multiplex, scaffold (mouse.cpp, multiplex.cpp, routine.cpp)
    void mouseService();
    FarPtr scaffoldAlloc(uint16_t bytes);
    FarPtr chainTarget(FarPtr previous) const;
    void installMultiplexPrograms();
    SoftwareRoutine& installRoutine(uint8_t vector, const RoutineScript& script);
    ChainHook& hookVector(uint8_t vector);

    // ---- state --------------------------------------------------------
    MachineConfig config;
    Memory mem;
    std::unique_ptr<x86emu_t, EmuDeleter> emu;
    Pic pic;
    std::vector<Uart> uarts;
    PortLog portLog;
    MemoryArena arena;
    WriteGuard guard;
    std::vector<uint16_t> ownerByParagraph;
    uint64_t ownerGeneration = ~uint64_t(0);
    void refreshOwners();

    std::vector<uint8_t> trapFlags;
    std::unordered_map<uint32_t, std::function<void()>> traps;
    RomPoints rom;

    bool inhibitNext = false;  // the instruction about to run is STI (IF=0), MOV SS or POP SS
    bool fixPushfNext = false; // the instruction about to run is PUSHF/PUSHFD
    // DS as it was before an a32 [ebp+disp8] instruction ran with SS's base in it.
    struct LentDs {
        bool active = false;
        uint16_t selector = 0;
        uint32_t base = 0;
    } lentDs;
    bool irqPending = false;
    bool stop = false;

    uint64_t nextEventAt = ~uint64_t(0);
    uint64_t timerNext = ~uint64_t(0);
    uint64_t runEnd = ~uint64_t(0);
    std::vector<PeriodicIrq> periodic;
    std::multimap<uint64_t, int> oneShotIrqs;
    std::multimap<uint64_t, Key> timedKeys;
    std::deque<std::pair<size_t, Key>> outputKeys;

    std::deque<Key> waitingKeys;     // pressed when a program waits for one
    std::deque<Key> controllerKeys;  // pressed, not yet taken by int 09h
    uint8_t lastScanCode = 0;

    DosState dos;
    RunResult result;
    uint64_t runStart = 0;
    size_t consoleStart = 0;
    bool running = false;

    uint32_t mouseCalls = 0;
    std::vector<uint16_t> mouseAx;

    uint16_t scaffoldNext = 0;
    std::deque<SoftwareRoutine> routines;
    std::deque<ChainHook> hooks;
    std::deque<MultiplexProgramCalls> multiplexCalls;

    std::array<HandlerWatch*, 256> watchByVector{};
    std::deque<HandlerWatch> watches;
    std::vector<OpenCall> openCalls;
};

}  // namespace pcsim

// Machine: a modelled IBM PC/AT with DOS, the public face of pcsim.
//
//   pcsim::Machine m;                       // 386, DOS 6.22, defaults of MachineConfig
//   auto r = m.run("VELOTAR.EXE", "/I5 /I4");
//   // r.ending == Ending::KeepResident, r.console holds the bytes written
//   m.raiseIrq(5);
//   m.idle(100000);                         // foreground idle loop, IF=1, timer ticking
//   auto d = m.run("VELOTAR.EXE", "/D");
//
// Memory, vectors, devices and the arena persist from one run to the next,
// as on a real PC.  Every run has an instruction budget, so nothing hangs.
// Instruction counts are the machine's clock: the timer period, scheduled
// IRQs and timed keys are all given in instructions.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pcsim/arena.h"
#include "pcsim/config.h"
#include "pcsim/keyboard.h"
#include "pcsim/pic.h"
#include "pcsim/port_log.h"
#include "pcsim/routine.h"
#include "pcsim/run_result.h"
#include "pcsim/trace.h"
#include "pcsim/interrupt_trace.h"
#include "pcsim/types.h"
#include "pcsim/uart.h"
#include "pcsim/watch.h"
#include "pcsim/write_guard.h"

namespace pcsim {

inline constexpr uint64_t kDefaultBudget = 20'000'000;

// Where the program's standard output (handle 1) leads, as a command line's
// redirection leaves it: the console, "> NUL", "> FILE" (a file on drive
// C:), or a handle its parent closed.  Functions 02h, 06h and 09h write
// there too; handle 2 stays the console.
enum class StandardOutput { Console, Nul, File, Closed };

struct RunOptions {
    // The program: a file, or its bytes in `image` (then `program` only
    // names it).  MZ is recognised by its signature; anything else loads
    // as a .COM image.
    std::filesystem::path program;
    std::optional<std::vector<uint8_t>> image;
    // The command tail as typed after the program name.  Unless
    // `exactTail`, a blank is put in front when the text does not start
    // with one, as COMMAND.COM passes it.  At most 126 bytes.
    std::string tail;
    bool exactTail = false;
    // The byte stored at PSP:80h instead of the tail's length, for a
    // loader that claims more than the 127-byte field holds.
    std::optional<uint8_t> tailLengthByte;
    // NAME=value strings, in order.
    std::vector<std::string> environment;
    // No environment block at all: word 2Ch of the PSP holds 0000h, as
    // some loaders leave it.  `environment` and `dosPath` are then unused.
    bool noEnvironment = false;
    // The environment block's exact bytes, in place of the block built
    // from `environment` and `dosPath`: for blocks DOS would not build (one
    // without its closing double NUL, say).  The memory block holds them
    // in whole paragraphs; the bytes of the last paragraph behind them are
    // zero.
    std::optional<std::vector<uint8_t>> environmentBlock;
    // The path DOS 3+ puts after the environment; default "C:\" followed by
    // the upper-cased file name.
    std::string dosPath;
    StandardOutput standardOutput = StandardOutput::Console;
    uint64_t budget = kDefaultBudget;
};

// The 256 interrupt vectors at one moment.
struct VectorTable {
    std::array<FarPtr, 256> entries{};
    FarPtr operator[](uint8_t n) const { return entries[n]; }
    bool operator==(const VectorTable&) const = default;
};
struct VectorChange {
    uint8_t vector = 0;
    FarPtr before{};
    FarPtr after{};
    bool operator==(const VectorChange&) const = default;
};
std::vector<VectorChange> diff(const VectorTable& before, const VectorTable& after);

// Where pcsim keeps its own things in the address space.
namespace layout {
inline constexpr uint16_t romSegment = 0xF000;        // BIOS and DOS entry points
inline constexpr uint16_t scaffoldSegment = 0xD000;   // routines, hooks, multiplex programs
inline constexpr uint16_t shellPsp = 0x0100;          // the PSP of the "shell" that idles
inline constexpr uint16_t firstMcb = 0x0200;          // start of the DOS arena
inline constexpr uint16_t arenaTop = 0xA000;          // 640 KiB
inline constexpr FarPtr configTable{0xF000, 0xE6F5};  // int 15h C0h table
}  // namespace layout

struct Core;  // the implementation

class Machine {
public:
    explicit Machine(const MachineConfig& config = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    // Moving keeps every reference handed out (routines, watches, ...) valid.
    Machine(Machine&&) noexcept;
    Machine& operator=(Machine&&) noexcept;

    const MachineConfig& config() const;

    // ---- Running -------------------------------------------------------
    RunResult run(const RunOptions& options);
    RunResult run(const std::filesystem::path& program, std::string_view tail = {},
                  std::vector<std::string> environment = {}, uint64_t budget = kDefaultBudget);
    // The shell's idle loop (STI; JMP) for `instructions` instructions:
    // timer ticks, scheduled IRQs and timed keys happen meanwhile.  Ends
    // with Ending::BudgetExhausted unless something stops the machine.
    RunResult idle(uint64_t instructions);
    // Goes on from where the last run or idle period stopped (after
    // BudgetExhausted, or WaitingForKey once a key has been typed).
    RunResult resume(uint64_t budget = kDefaultBudget);
    // Instructions executed since power-on.
    uint64_t instructions() const;
    // The processor's registers now.
    Registers registers() const;

    // ---- Console -------------------------------------------------------
    // Every byte written to the console since power-on: int 21h 02h, 06h,
    // 09h and 40h to a handle on CON (1 unless redirected, 2), DOS's ^C
    // echoes, int 29h and int 10h
    // AH=0Eh.
    const std::string& console() const;

    // ---- Memory --------------------------------------------------------
    uint8_t readByte(FarPtr at) const;
    uint16_t readWord(FarPtr at) const;
    FarPtr readFarPtr(FarPtr at) const;
    std::vector<uint8_t> readBytes(FarPtr at, size_t count) const;
    void writeByte(FarPtr at, uint8_t value);
    void writeWord(FarPtr at, uint16_t value);
    void writeFarPtr(FarPtr at, FarPtr value);
    void writeBytes(FarPtr at, const std::vector<uint8_t>& bytes);
    Memory& memory();
    const Memory& memory() const;

    // ---- Vectors -------------------------------------------------------
    FarPtr vector(uint8_t n) const;
    void setVector(uint8_t n, FarPtr handler);
    VectorTable vectors() const;

    // ---- DOS state -----------------------------------------------------
    std::vector<MemoryBlock> memoryChain() const;
    uint16_t largestFreeBlock() const;  // paragraphs
    bool breakState() const;            // DOS BREAK on?
    uint16_t currentPsp() const;
    uint32_t timerTicks() const;  // 0040:006C

    // ---- Devices -------------------------------------------------------
    PicState pic() const;
    Pic& picDevice();
    // The XT board's NMI mask latch (ports A0h-BFh) as last written; none
    // on an AT.
    std::optional<uint8_t> nmiMask() const;
    // The UART at `base`, or nullptr.
    Uart* uart(uint16_t base);
    // The UART at `base` signals an event; it raises the UART's IRQ line when
    // its IER bit and OUT2 let it through.  Returns whether it did.
    bool uartInterrupt(uint16_t base, UartInterrupt kind);
    // The port log's accesses to the UART's eight registers.
    std::vector<PortAccess> uartAccesses(uint16_t base) const;
    const PortLog& portLog() const;
    PortLog& portLog();
    uint32_t mouseCalls() const;
    const std::vector<uint16_t>& mouseCallAx() const;

    // ---- Interrupt requests --------------------------------------------
    // A device raises `line` (0-15) now; the processor takes it at the next
    // instruction boundary where IF is set, there is no STI/MOV SS shadow,
    // and the controllers let it through.
    void raiseIrq(int line);
    // An OUT of a byte by the program that runs (or the shell between
    // runs): the device sees it and the port log records it, at the
    // current CS:IP.
    void out(uint16_t port, uint8_t value);
    void raiseIrqAt(int line, uint64_t instruction);
    // Every `period` instructions, the first at `firstAt` (0: one period
    // from now).
    void raiseIrqEvery(int line, uint64_t period, uint64_t firstAt = 0);
    void stopRaising(int line);

    // ---- Keyboard script -----------------------------------------------
    // Queued: pressed (through IRQ 1 and int 09h) when a program reads
    // with int 16h 00h/10h and the buffer is empty (a check with 01h/11h
    // presses nothing).
    void typeKey(Key key);
    void typeText(std::string_view text);
    // Pressed at an instruction count.
    void typeKeyAt(Key key, uint64_t instruction);
    // Pressed once the console has received `bytes` bytes in total
    // (console().size() reaches it), so it can land in the middle of output;
    // at once when it has already.
    void typeKeyAfterOutput(Key key, size_t bytes);
    size_t keysNotYetPressed() const;
    // The keys now in the BIOS buffer, oldest first.
    std::vector<uint16_t> keyBuffer() const;

    // ---- Other software ------------------------------------------------
    // Puts a scripted routine on `vector` (as software installed earlier
    // would have).  The reference stays valid for the Machine's lifetime.
    SoftwareRoutine& installRoutine(uint8_t vector, const RoutineScript& script);
    // Another program hooks `vector` now, chaining to the current handler.
    ChainHook& hookVector(uint8_t vector);
    // Calls that reached the configured multiplex program with this id.
    const MultiplexProgramCalls* multiplexProgram(uint8_t id) const;

    // ---- Observation ---------------------------------------------------
    // Records every entry into `vector` (software INT or hardware) from now
    // on, with registers at entry and after the matching IRET.
    HandlerWatch& watchVector(uint8_t vector);
    WriteGuard& writeGuard();
    // From now on (or no longer), every executed instruction is appended to
    // the trace; starting clears what an earlier trace held.
    void traceInstructions(bool on);
    const std::vector<ExecutedInstruction>& executedInstructions() const;

    // ---- The interrupt trace (interrupt_trace.h) -------------------------
    // Starts a trace now, in place of one that was on; programs loaded
    // before are named by `config` as well.
    const Trace& startTrace(const TraceConfig& config = {});
    void stopTrace();
    // The trace that is on, or nullptr.
    const Trace* trace() const;

private:
    std::unique_ptr<Core> core_;
};

}  // namespace pcsim

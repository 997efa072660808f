// What the installation and removal tests share: the programs they run, the
// texts Velotar writes, and reading an installed copy's ResidentBlock out of
// the machine's memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pcsim/pic.h"
#include "pcsim/machine.h"
#include "resident/resident_block.h"
#include "harness/build_outputs.h"
#include "support/expected_texts.h"
#include "harness/velotar_start.h"

namespace velotar::install {

// The texts VELOTAR.EXE prints, byte for byte.
using namespace velotar::expected;

using velotar::test::ImageSegment;
using velotar::test::ProgramSymbol;

inline const std::filesystem::path kMpxctl{MPXCTL_COM};

// The ResidentBlock of an installed copy: offset 0 of the segment behind
// its program segment prefix.
ResidentBlock ReadBlock(const pcsim::Machine& machine, std::uint16_t psp);
const VectorRecord& Record(const ResidentBlock& block, unsigned index);
pcsim::FarPtr PreviousHandler(const VectorRecord& record);

// Everything outside the transient program that a run may have changed:
// the vector table (the break guards' 1Bh and 23h included), the masks,
// the memory chain and every serial port's registers.
struct MachineSnapshot {
    pcsim::VectorTable vectors;
    std::uint16_t maskWord = 0;
    std::vector<pcsim::MemoryBlock> chain;
    std::vector<pcsim::UartRegisters> uarts;
    bool breakOn = false;
    bool operator==(const MachineSnapshot&) const = default;
};
MachineSnapshot Snapshot(pcsim::Machine& machine);

// What differs between two snapshots, one line each; empty when nothing does.
// A copy that was resident for a while may have moved the device line's
// mask bit (it follows the software's line): `masks` leaves it out then.
enum class Masks {
    Compared,
    Ignored
};
std::string Differences(const MachineSnapshot& before, const MachineSnapshot& after, Masks masks = Masks::Compared);

// Port accesses to anything but the two interrupt controllers (which the
// resident handlers read and write on every tick).
std::vector<pcsim::PortAccess> NonControllerAccesses(const std::vector<pcsim::PortAccess>& accesses);

// A machine with COM1's registers holding values a driver would have left:
// interrupts enabled (IER 0Fh), DTR, RTS and OUT2 on (MCR 0Bh).
pcsim::MachineConfig ConfigWithArmedCom1();
inline constexpr std::uint8_t kArmedIer = 0x0F;
inline constexpr std::uint8_t kArmedMcr = 0x0B;

// What a driver's routine for `line` does at its end: a non-specific EOI to
// the secondary controller for lines 8-15, then one to the primary.
pcsim::RoutineScript DriverRoutine(int line);

// DOS's SetVector and GetVector functions (AH).
inline constexpr std::uint8_t kDosSetVector = 0x25;
inline constexpr std::uint8_t kDosGetVector = 0x35;

// One int 21h call a run made: AH, AL, whether IF was set on entry, when it
// was entered and returned, and BX on entry.
struct DosCall {
    std::uint8_t function;
    std::uint8_t al;
    bool interruptsEnabled;
    std::uint64_t at;
    std::uint64_t returnedAt;
    std::uint16_t bx;
};

// DOS's close-handle and stay-resident functions (AH).
inline constexpr std::uint8_t kDosCloseHandle = 0x3E;
inline constexpr std::uint8_t kDosKeepResident = 0x31;

// The int 21h calls made (not hardware interrupts) since `from`, in order,
// from a watch on vector 21h.
std::vector<DosCall> DosCallsSince(const pcsim::HandlerWatch& watch, std::uint64_t from);

// Lets the guard pass the bytes of the copy at `psp` that its own handlers
// change at run time (the two busy bytes, the mask snapshot, the flags
// RemoveRequest sets): they may change while another program runs, the
// remover included.
void AllowResidentRunTimeFields(pcsim::WriteGuard& guard, std::uint16_t psp);

// Runs MPXCTL.COM with a one-letter command; returns its console output.
std::string RunMpxctl(pcsim::Machine& machine, std::string_view command);

// Starts VELOTAR.EXE with the write guard on, every resident program's
// run-time fields allowed, and fails the current test on any other write
// outside the program's own memory.
pcsim::RunResult RunVelotar(pcsim::Machine& machine, std::string_view tail, std::vector<std::string> environment = {});

// Installs a copy with `installTail`, lets another program hook the timer
// after it, and has /D leave the copy in memory stopped. Throws when a step
// ends otherwise.
void LeaveCopyStopped(pcsim::Machine& machine, std::string_view installTail);

// Lets the shell idle for several timer ticks, so that whatever was left
// resident runs; BudgetExhausted is the ending of a machine that survived.
inline constexpr std::uint64_t kIdleInstructions = 400'000;
pcsim::Ending IdleEnding(pcsim::Machine& machine);

}  // namespace velotar::install

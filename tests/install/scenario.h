// What the installation and removal tests share: the programs they run, the
// texts Velotar writes, and reading an installed copy's ResidentBlock out of
// the machine's memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pcsim/machine.h"
#include "resident/resident_block.h"
#include "support/expected_texts.h"

namespace velotar::install {

// The texts VELOTAR.EXE prints, byte for byte.
using namespace velotar::expected;

inline const std::filesystem::path kVelotar{VELOTAR_EXE};
inline const std::filesystem::path kMpxctl{MPXCTL_COM};

// The program segment prefix of an installed copy, and the segment behind it
// that holds its ResidentBlock at offset 0.
inline std::uint16_t BlockSegment(std::uint16_t psp) { return static_cast<std::uint16_t>(psp + 0x10); }

ResidentBlock ReadBlock(const pcsim::Machine& machine, std::uint16_t psp);
const VectorRecord& Record(const ResidentBlock& block, unsigned index);
pcsim::FarPtr PreviousHandler(const VectorRecord& record);

// The far address of a symbol of the copy at `psp`, from VELOTAR.MAP.
pcsim::FarPtr CopySymbol(std::uint16_t psp, const std::string& symbol);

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
enum class Masks { Compared, Ignored };
std::string Differences(const MachineSnapshot& before, const MachineSnapshot& after,
                        Masks masks = Masks::Compared);

// Port accesses to anything but the two interrupt controllers (which the
// resident handlers read and write on every tick).
std::vector<pcsim::PortAccess> NonControllerAccesses(const std::vector<pcsim::PortAccess>& accesses);

// The software vectors' numbers and the IRQ they belong to.
inline std::uint8_t VectorOfIrq(int irq) { return static_cast<std::uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + irq - 8); }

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

// Runs MPXCTL.COM with a one-letter command; returns its console output.
std::string RunMpxctl(pcsim::Machine& machine, std::string_view command);

pcsim::RunResult RunVelotar(pcsim::Machine& machine, std::string_view tail,
                            std::vector<std::string> environment = {});

// Installs a copy with `installTail`, lets another program hook the timer
// after it, and has /D leave the copy in memory stopped. Throws when a step
// ends otherwise.
void LeaveCopyStopped(pcsim::Machine& machine, std::string_view installTail);

// Lets the shell idle for several timer ticks, so that whatever was left
// resident runs; BudgetExhausted is the ending of a machine that survived.
inline constexpr std::uint64_t kIdleInstructions = 400'000;
pcsim::Ending IdleEnding(pcsim::Machine& machine);

}  // namespace velotar::install

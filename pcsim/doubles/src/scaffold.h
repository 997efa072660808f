// Stand-ins for other software, in the scaffold segment (D000h): multiplex
// programs, scripted routines and hooks that chain.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "cpu.h"
#include "interrupt_lines.h"
#include "pcsim/config.h"
#include "pcsim/routine.h"
#include "rom.h"
#include "traps.h"

namespace pcsim {

class Scaffold {
public:
    Scaffold(Cpu& cpu, Memory& mem, Traps& traps, InterruptLines& lines, const RomPoints& rom)
        : cpu_(cpu), mem_(mem), traps_(traps), lines_(lines), rom_(rom) {}

    void installMultiplexPrograms(const std::vector<MultiplexProgram>& programs);
    SoftwareRoutine& installRoutine(uint8_t vector, const RoutineScript& script);
    ChainHook& hookVector(uint8_t vector);
    const MultiplexProgramCalls* multiplexProgram(uint8_t id) const;
    // The vector of the scripted routine whose code holds `linear`, if any.
    std::optional<uint8_t> routineAt(uint32_t linear) const;

private:
    FarPtr alloc(uint16_t bytes);
    FarPtr chainTarget(FarPtr previous) const;

    Cpu& cpu_;
    Memory& mem_;
    Traps& traps_;
    InterruptLines& lines_;
    const RomPoints& rom_;
    uint16_t next_ = 0;
    std::deque<SoftwareRoutine> routines_;
    struct RoutineCode {
        uint32_t begin, end;
        uint8_t vector;
    };
    std::vector<RoutineCode> routineCode_;
    std::deque<ChainHook> hooks_;
    std::deque<MultiplexProgramCalls> multiplexCalls_;
};

}  // namespace pcsim

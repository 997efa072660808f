// Reports memory writes made by the running program outside the memory it
// owns.  "Owns" means the arena blocks whose owner is the current PSP (the
// program's PSP block, its environment and whatever it allocated), plus the
// places allowed explicitly.  Writes by code executing in the ROM
// (F0000h-FFFFFh: BIOS and DOS) or in the scaffold area (D0000h-DFFFFh:
// scripted routines, hooks, multiplex programs) are never reported, nor are
// the stack pushes of interrupt dispatch; DOS services writing on behalf of
// the program (25h setting a vector, ...) are not processor writes at all.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pcsim/types.h"

namespace pcsim {

struct GuardViolation {
    uint64_t instruction = 0;
    FarPtr at{};           // CS:IP of the writing instruction
    uint32_t address = 0;  // linear
    uint32_t value = 0;
    uint8_t width = 1;
};

class WriteGuard {
public:
    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    bool enabled() const { return enabled_; }

    void allowRange(uint32_t linear, uint32_t length);
    void allowVector(uint8_t vector) { allowRange(uint32_t(vector) * 4, 4); }
    // Head, tail and the 16-word buffer (0040:001A-003D).
    void allowKeyboardBuffer() { allowRange(0x41A, 0x24); }
    void allowBiosDataArea() { allowRange(0x400, 0x100); }
    // Blocks owned by another PSP (a resident copy, for instance).
    void allowOwner(uint16_t psp) { owners_.insert(psp); }
    // Forget every allowance (the foreground program's own blocks stay).
    void clearAllowances();

    const std::vector<GuardViolation>& violations() const { return violations_; }
    void clearViolations() { violations_.clear(); }
    // "0x00084 (2 bytes, value 1234h) by 1000:0123 at instruction 57", one a line.
    std::string report() const;

    // Called by the machine for a processor write.  `owner` is the owner of
    // the arena block holding the address (0 outside the arena).
    void check(uint32_t address, uint8_t width, uint32_t value, uint16_t owner, uint16_t foreground, FarPtr at,
               uint64_t instruction);

private:
    bool enabled_ = false;
    std::vector<uint8_t> allowed_;  // one byte per address, made on the first allowance
    std::set<uint16_t> owners_;
    std::vector<GuardViolation> violations_;
};

}  // namespace pcsim

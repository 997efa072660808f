// The processor: libx86emu's state, and what services and devices do to it
// (registers, the stack, the interrupt frame a service returns through).
#pragma once

#include <x86emu.h>

#include <cstdint>
#include <memory>

#include "pcsim/config.h"
#include "pcsim/memory.h"
#include "pcsim/types.h"

#undef u8
#undef u16
#undef u32
#undef u64
#undef s8
#undef s16
#undef s32
#undef s64

namespace pcsim {

struct EmuDeleter {
    void operator()(x86emu_t* e) const { x86emu_done(e); }
};

class Cpu {
public:
    Cpu(CpuKind kind, Memory& mem);

    x86emu_t* emu() { return emu_.get(); }
    x86emu_regs_t& x() { return emu_->x86; }
    const x86emu_regs_t& x() const { return emu_->x86; }
    // The instruction count: the machine's clock.
    uint64_t tsc() const { return emu_->x86.R_TSC; }
    // CS:IP of the instruction being executed.
    FarPtr executing() const { return {x().saved_cs, uint16_t(x().saved_eip)}; }
    uint32_t linearIp() const { return (x().R_CS_BASE + x().R_IP) & Memory::mask; }
    bool interruptsEnabled() const { return (x().R_FLG & flag::IF) != 0; }

    Registers registers() const;
    void setSegment(int index, uint16_t value);
    void setCsIp(FarPtr p);
    void push16(uint16_t v);
    // FLAGS as the chosen processor would show them in a PUSHF or a frame.
    uint16_t correctedFlags(uint32_t flags) const;
    // The FLAGS word of the interrupt frame on top of the stack.
    void setFrameFlag(uint32_t bit, bool on);

private:
    CpuKind kind_;
    Memory& mem_;
    std::unique_ptr<x86emu_t, EmuDeleter> emu_;
};

}  // namespace pcsim

// The processor's registers and stack.
#include "cpu.h"

namespace pcsim {

Cpu::Cpu(CpuKind kind, Memory& mem) : kind_(kind), mem_(mem), emu_(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)) {}

Registers Cpu::registers() const {
    const auto& r = x();
    Registers s;
    s.eax = r.R_EAX;
    s.ebx = r.R_EBX;
    s.ecx = r.R_ECX;
    s.edx = r.R_EDX;
    s.esi = r.R_ESI;
    s.edi = r.R_EDI;
    s.ebp = r.R_EBP;
    s.esp = r.R_ESP;
    s.cs = r.R_CS;
    s.ds = r.R_DS;
    s.es = r.R_ES;
    s.ss = r.R_SS;
    s.fs = r.R_FS;
    s.gs = r.R_GS;
    s.ip = r.R_IP;
    s.flags = correctedFlags(r.R_FLG) | (r.R_FLG & 0xFFFF0000u);
    return s;
}

void Cpu::setSegment(int index, uint16_t value) { x86emu_set_seg_register(emu_.get(), emu_->x86.seg + index, value); }

void Cpu::setCsIp(FarPtr p) {
    setSegment(R_CS_INDEX, p.segment);
    x().R_EIP = p.offset;
}

void Cpu::push16(uint16_t v) {
    auto& r = x();
    r.R_SP = uint16_t(r.R_SP - 2);
    mem_.setWord(linear(r.R_SS, r.R_SP), v);
}

uint16_t Cpu::correctedFlags(uint32_t flags) const {
    uint16_t f = uint16_t((flags & 0x0FD5) | 0x0002);
    switch (kind_) {
        case CpuKind::i8086:
            return uint16_t(f | 0xF000);
        case CpuKind::i286:
            return f;
        case CpuKind::i386:
            return uint16_t(f | (flags & 0x7000));
    }
    return f;
}

void Cpu::setFrameFlag(uint32_t bit, bool on) {
    uint32_t a = linear(x().R_SS, uint16_t(x().R_SP + 4));
    uint16_t f = mem_.word(a);
    mem_.setWord(a, on ? uint16_t(f | bit) : uint16_t(f & ~bit));
}

}  // namespace pcsim

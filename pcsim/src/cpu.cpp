// The processor's side of the bus: registers, the stack, and libx86emu's
// memory and port callbacks.
#include "core.h"

namespace pcsim {

Registers Core::registers() const {
    const auto& r = x();
    Registers s;
    s.eax = r.R_EAX; s.ebx = r.R_EBX; s.ecx = r.R_ECX; s.edx = r.R_EDX;
    s.esi = r.R_ESI; s.edi = r.R_EDI; s.ebp = r.R_EBP; s.esp = r.R_ESP;
    s.cs = r.R_CS; s.ds = r.R_DS; s.es = r.R_ES; s.ss = r.R_SS; s.fs = r.R_FS; s.gs = r.R_GS;
    s.ip = r.R_IP;
    s.flags = correctedFlags(r.R_FLG) | (r.R_FLG & 0xFFFF0000u);
    return s;
}

void Core::setSegment(int index, uint16_t value) {
    x86emu_set_seg_register(emu.get(), emu->x86.seg + index, value);
}

void Core::setCsIp(FarPtr p) {
    setSegment(R_CS_INDEX, p.segment);
    x().R_EIP = p.offset;
}

void Core::push16(uint16_t v) {
    auto& r = x();
    r.R_SP = uint16_t(r.R_SP - 2);
    mem.setWord(linear(r.R_SS, r.R_SP), v);
}

uint16_t Core::pop16() {
    auto& r = x();
    uint16_t v = mem.word(linear(r.R_SS, r.R_SP));
    r.R_SP = uint16_t(r.R_SP + 2);
    return v;
}

// FLAGS as the chosen processor would show them in a PUSHF or a frame.
uint16_t Core::correctedFlags(uint32_t flags) const {
    uint16_t f = uint16_t((flags & 0x0FD5) | 0x0002);
    switch (config.cpu) {
        case CpuKind::i8086: return uint16_t(f | 0xF000);
        case CpuKind::i286: return f;
        case CpuKind::i386: return uint16_t(f | (flags & 0x7000));
    }
    return f;
}

void Core::setFrameFlag(uint32_t bit, bool on) {
    uint32_t a = linear(x().R_SS, uint16_t(x().R_SP + 4));
    uint16_t f = mem.word(a);
    mem.setWord(a, on ? uint16_t(f | bit) : uint16_t(f & ~bit));
}

void Core::refreshOwners() {
    if (ownerGeneration == arena.generation()) return;
    ownerGeneration = arena.generation();
    std::fill(ownerByParagraph.begin(), ownerByParagraph.end(), 0);
    // The shell's PSP and stack belong to the shell, the foreground while idle.
    for (uint32_t p = layout::shellPsp; p < layout::shellPsp + 0x100u; ++p) ownerByParagraph[p] = layout::shellPsp;
    for (const auto& b : arena.chain()) {
        uint32_t first = b.mcb, last = uint32_t(b.mcb) + b.paragraphs;
        if (last >= ownerByParagraph.size()) last = uint32_t(ownerByParagraph.size() - 1);
        for (uint32_t p = first + 1; p <= last; ++p) ownerByParagraph[p] = b.owner;
    }
}

void Core::guardWrite(uint32_t addr, uint8_t width, uint32_t value) {
    const auto& r = x();
    uint32_t pc = (uint32_t(r.saved_cs) << 4) + (r.saved_eip & 0xFFFF);
    if (pc >= 0xD0000 && pc < 0xE0000) return;  // scaffold
    if (pc >= 0xF0000) return;                  // ROM
    refreshOwners();
    addr &= Memory::mask;
    guard.check(addr, width, value, ownerByParagraph[addr >> 4], dos.currentPsp,
                FarPtr{r.saved_cs, uint16_t(r.saved_eip)}, tsc());
}

unsigned Core::memio(uint32_t addr, uint32_t* val, unsigned type) {
    unsigned width = type & 0xFF;
    unsigned n = width == X86EMU_MEMIO_16 ? 2 : width == X86EMU_MEMIO_32 ? 4 : 1;
    switch (type & ~0xFFu) {
        case X86EMU_MEMIO_R:
        case X86EMU_MEMIO_X: {
            uint8_t* m = mem.raw();
            addr &= Memory::mask;
            if (n == 1) *val = m[addr];
            else if (n == 2) *val = m[addr] | (m[(addr + 1) & Memory::mask] << 8);
            else *val = mem.dword(addr);
            return 0;
        }
        case X86EMU_MEMIO_W: {
            if (guard.enabled()) guardWrite(addr, uint8_t(n), *val);
            addr &= Memory::mask;
            if (addr >= 0xF0000) return 0;  // ROM
            if (n == 1) mem.setByte(addr, uint8_t(*val));
            else if (n == 2) mem.setWord(addr, uint16_t(*val));
            else mem.setDword(addr, *val);
            return 0;
        }
        case X86EMU_MEMIO_I:
            *val = portIn(uint16_t(addr), n);
            return 0;
        case X86EMU_MEMIO_O:
            portOut(uint16_t(addr), *val, n);
            return 0;
    }
    return 0;
}

uint32_t Core::portIn(uint16_t port, unsigned width) {
    uint32_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= uint32_t(portInByte(uint16_t(port + i))) << (8 * i);
    portLog.record({tsc(), port, v, uint8_t(width), false, FarPtr{x().saved_cs, uint16_t(x().saved_eip)}});
    return v;
}

void Core::portOut(uint16_t port, uint32_t value, unsigned width) {
    portLog.record({tsc(), port, value, uint8_t(width), true, FarPtr{x().saved_cs, uint16_t(x().saved_eip)}});
    for (unsigned i = 0; i < width; ++i) portOutByte(uint16_t(port + i), uint8_t(value >> (8 * i)));
}

uint8_t Core::portInByte(uint16_t port) {
    if (port == 0x20 || port == 0x21 || port == 0xA0 || port == 0xA1) return pic.read(port);
    if (port == 0x60) return scanCodeForController();
    for (auto& u : uarts)
        if (u.owns(port)) return u.read(port);
    return 0xFF;
}

void Core::portOutByte(uint16_t port, uint8_t value) {
    if (port == 0x20 || port == 0x21 || port == 0xA0 || port == 0xA1) {
        pic.write(port, value);
        updateIrqPending();
        return;
    }
    for (auto& u : uarts)
        if (u.owns(port)) { u.write(port, value); return; }
}

}  // namespace pcsim

// A small 8086 code emitter for the ROM stubs and the scaffold routines:
// the few instructions they need, with labels and short/near jumps.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "pcsim/memory.h"
#include "pcsim/types.h"

namespace pcsim {

enum class Reg16 : uint8_t { ax = 0, cx, dx, bx, sp, bp, si, di };

class Emitter {
public:
    Emitter(Memory& mem, uint16_t segment, uint16_t offset) : mem_(mem), seg_(segment), off_(offset) {}

    FarPtr here() const { return {seg_, off_}; }

    Emitter& byte(uint8_t b);
    Emitter& word(uint16_t w);

    Emitter& nop() { return byte(0x90); }
    Emitter& iret() { return byte(0xCF); }
    Emitter& sti() { return byte(0xFB); }
    Emitter& cli() { return byte(0xFA); }
    Emitter& pushf() { return byte(0x9C); }
    Emitter& popf() { return byte(0x9D); }
    Emitter& push(Reg16 r) { return byte(uint8_t(0x50 + uint8_t(r))); }
    Emitter& pop(Reg16 r) { return byte(uint8_t(0x58 + uint8_t(r))); }
    Emitter& pushDs() { return byte(0x1E); }
    Emitter& popDs() { return byte(0x1F); }
    Emitter& pushCs() { return byte(0x0E); }
    Emitter& popEs() { return byte(0x07); }
    Emitter& intN(uint8_t n) { return byte(0xCD).byte(n); }
    Emitter& movAlImm(uint8_t v) { return byte(0xB0).byte(v); }
    Emitter& movRegImm(Reg16 r, uint16_t v) { return byte(uint8_t(0xB8 + uint8_t(r))).word(v); }
    Emitter& movDsAx() { return byte(0x8E).byte(0xD8); }
    Emitter& outImmAl(uint8_t port) { return byte(0xE6).byte(port); }
    Emitter& inAlImm(uint8_t port) { return byte(0xE4).byte(port); }
    Emitter& orAlImm(uint8_t v) { return byte(0x0C).byte(v); }
    Emitter& andAlImm(uint8_t v) { return byte(0x24).byte(v); }
    Emitter& testAlAl() { return byte(0x84).byte(0xC0); }
    Emitter& cmpAhImm(uint8_t v) { return byte(0x80).byte(0xFC).byte(v); }
    Emitter& cmpAlImm(uint8_t v) { return byte(0x3C).byte(v); }
    // add word [disp16], imm8 (sign-extended) / adc word [disp16], imm8
    Emitter& addWordMemImm8(uint16_t disp, uint8_t v) { return byte(0x83).byte(0x06).word(disp).byte(v); }
    Emitter& adcWordMemImm8(uint16_t disp, uint8_t v) { return byte(0x83).byte(0x16).word(disp).byte(v); }
    // jmp far [cs:disp16]
    Emitter& jmpFarCsMem(uint16_t disp) { return byte(0x2E).byte(0xFF).byte(0x2E).word(disp); }

    // Labels: short jumps to a label not yet placed are patched when it is.
    Emitter& label(const std::string& name);
    Emitter& jmpShort(const std::string& name) { return shortJump(0xEB, name); }
    Emitter& jz(const std::string& name) { return shortJump(0x74, name); }
    Emitter& jnz(const std::string& name) { return shortJump(0x75, name); }
    Emitter& loop(const std::string& name) { return shortJump(0xE2, name); }

private:
    struct Fixup {
        uint16_t where;  // offset of the 8-bit displacement
    };
    Emitter& shortJump(uint8_t opcode, const std::string& name);
    void patch(const Fixup& f, uint16_t target);
    Memory& mem_;
    uint16_t seg_;
    uint16_t off_;
    std::map<std::string, uint16_t> labels_;
    std::multimap<std::string, Fixup> pending_;
};

}  // namespace pcsim

// SS for the a32 [ebp+disp8] operands libx86emu addresses through DS.
#include <array>

#include "ebp_segment.h"

namespace pcsim {

namespace {

// One-byte opcodes followed by a ModRM byte (8086 to 486).
constexpr std::array<bool, 256> oneByteHasModrm = [] {
    std::array<bool, 256> t{};
    for (int row = 0x00; row < 0x40; row += 8)  // ADD, OR, ADC, SBB, AND, SUB, XOR, CMP
        for (int i = 0; i < 4; ++i) t[size_t(row + i)] = true;
    for (int op : {0x62, 0x63, 0x69, 0x6B, 0xC0, 0xC1, 0xC4, 0xC5, 0xC6, 0xC7, 0xF6, 0xF7, 0xFE, 0xFF})
        t[size_t(op)] = true;
    for (int op = 0x80; op <= 0x8F; ++op) t[size_t(op)] = true;  // group 1, TEST, XCHG, MOV, LEA, POP r/m
    for (int op = 0xD0; op <= 0xD3; ++op) t[size_t(op)] = true;  // shifts
    for (int op = 0xD8; op <= 0xDF; ++op) t[size_t(op)] = true;  // coprocessor escapes
    return t;
}();

// Second bytes of 0Fh opcodes followed by a ModRM byte (386 and 486).
constexpr std::array<bool, 256> twoByteHasModrm = [] {
    std::array<bool, 256> t{};
    for (int op : {0x00, 0x01, 0x02, 0x03, 0xA3, 0xA4, 0xA5, 0xAB, 0xAC, 0xAD, 0xAF, 0xC0, 0xC1}) t[size_t(op)] = true;
    for (int op = 0x90; op <= 0x9F; ++op) t[size_t(op)] = true;  // SETcc
    for (int op = 0xB0; op <= 0xB7; ++op) t[size_t(op)] = true;  // CMPXCHG, LSS, BTR, LFS, LGS, MOVZX
    for (int op = 0xBA; op <= 0xBF; ++op) t[size_t(op)] = true;  // bit group, BTC, BSF, BSR, MOVSX
    return t;
}();

bool isSegmentPrefix(uint8_t b) { return b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0x64 || b == 0x65; }

}  // namespace

// first: the instruction's first prefix; opAt: its opcode.  Called only
// when a 67h prefix was among the prefixes.
void EbpSegment::lendSsIfNeeded(uint32_t first, uint32_t opAt) {
    const uint8_t* m = mem_.raw();
    for (uint32_t a = first; a != opAt; a = (a + 1) & Memory::mask)
        if (isSegmentPrefix(m[a])) return;  // the named segment holds
    uint8_t op = m[opAt];
    uint32_t modrmAt = (opAt + 1) & Memory::mask;
    bool hasModrm = oneByteHasModrm[op];
    if (op == 0x0F) {
        hasModrm = twoByteHasModrm[m[modrmAt]];
        modrmAt = (modrmAt + 1) & Memory::mask;
    }
    if (!hasModrm || (m[modrmAt] & 0xC7) != 0x45) return;  // not mod 01, rm 101
    auto& r = cpu_.x();
    if (r.R_DS_BASE == r.R_SS_BASE) return;
    lent_ = {true, r.R_DS, r.R_DS_BASE};
    r.R_DS_BASE = r.R_SS_BASE;
}

// An instruction that loaded DS itself (MOV DS,[ebp+d8], LDS r,[ebp+d8])
// left a new selector, and libx86emu gave DS the base that goes with it.
void EbpSegment::returnLentDs() {
    lent_.active = false;
    auto& r = cpu_.x();
    if (r.R_DS == lent_.selector) r.R_DS_BASE = lent_.base;
}

}  // namespace pcsim

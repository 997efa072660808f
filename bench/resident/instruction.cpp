#include "instruction.h"

namespace velotar::bench {

namespace {

bool IsSegmentPrefix(uint8_t b)
{
    return b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E;
}

// A ModRM operand: whether it is memory, its displacement bytes and its
// 8086 effective address time.
struct ModRm {
    bool memory = false;
    uint8_t reg = 0;
    uint8_t displacement = 0;
    uint8_t effectiveAddress = 0;
};

ModRm ReadModRm(uint8_t byte)
{
    ModRm m;
    const uint8_t mod = byte >> 6;
    const uint8_t rm = byte & 7;
    m.reg = (byte >> 3) & 7;
    m.memory = mod != 3;
    if (m.memory) {
        m.displacement = mod == 1 ? 1 : (mod == 2 || (mod == 0 && rm == 6)) ? 2 : 0;
        m.effectiveAddress = EffectiveAddressClocks(mod, rm);
    }
    return m;
}

// Fills what every form shares: lengths, the 80386 component count.
struct Builder {
    Instruction insn;
    unsigned prefixes = 0;

    Instruction Finish(Form form, unsigned opcodeBytes, bool hasModRm, const ModRm& m, unsigned immediate)
    {
        insn.form = form;
        insn.segmentPrefixes = uint8_t(prefixes);
        insn.effectiveAddress = m.memory ? m.effectiveAddress : 0;
        insn.length = uint8_t(prefixes + opcodeBytes + (hasModRm ? 1 : 0) + m.displacement + immediate);
        insn.components = uint8_t(prefixes + opcodeBytes + (hasModRm ? 1 : 0) + (m.displacement ? 1 : 0) +
                                  (immediate ? 1 : 0));
        return insn;
    }
    Instruction Plain(Form form, unsigned immediate = 0) { return Finish(form, 1, false, {}, immediate); }
    // MOV between the accumulator and a bare 16-bit address: no ModRM, a
    // 2-byte displacement, EA time already in the form's figure.
    Instruction Direct(Form form)
    {
        ModRm m;
        m.displacement = 2;
        return Finish(form, 1, false, m, 0);
    }
};

constexpr uint8_t kAluCompare = 7;  // reg field / opcode row of CMP

}  // namespace

std::optional<Instruction> Decode(std::span<const uint8_t> bytes)
{
    Builder b;
    size_t i = 0;
    while (i < bytes.size() && IsSegmentPrefix(bytes[i]))
        ++i;
    if (i + 1 > bytes.size())
        return std::nullopt;
    b.prefixes = unsigned(i);
    const uint8_t op = bytes[i];
    const bool hasNext = i + 1 < bytes.size();
    const ModRm m = hasNext ? ReadModRm(bytes[i + 1]) : ModRm{};
    b.insn.wordOperand = (op & 1) != 0;

    // ADD OR ADC SBB AND SUB XOR CMP in their six forms.
    if (op < 0x40 && (op & 7) < 6) {
        const bool compare = (op >> 3) == kAluCompare;
        switch (op & 7) {
        case 0:
        case 1:  // r/m, r
            return b.Finish(!m.memory ? (compare ? Form::CmpRegReg : Form::AluRegReg)
                                      : (compare ? Form::CmpMemReg : Form::AluMemReg),
                            1, true, m, 0);
        case 2:
        case 3:  // r, r/m
            return b.Finish(!m.memory ? (compare ? Form::CmpRegReg : Form::AluRegReg)
                                      : (compare ? Form::CmpRegMem : Form::AluRegMem),
                            1, true, m, 0);
        default:  // AL/AX, imm
            return b.Plain(compare ? Form::CmpRegImm : Form::AluRegImm, (op & 1) ? 2 : 1);
        }
    }
    if (op >= 0x40 && op <= 0x4F)
        return b.Plain(Form::IncDecReg16);
    if (op >= 0x50 && op <= 0x57)
        return b.Plain(Form::PushReg);
    if (op >= 0x58 && op <= 0x5F)
        return b.Plain(Form::PopReg);
    if (op >= 0x70 && op <= 0x7F) {
        b.insn.conditional = true;
        return b.Plain(Form::JccNotTaken, 1);
    }
    if (op >= 0x80 && op <= 0x83 && op != 0x82) {
        const bool compare = m.reg == kAluCompare;
        const unsigned immediate = op == 0x81 ? 2 : 1;
        return b.Finish(
            m.memory ? (compare ? Form::CmpMemImm : Form::AluMemImm) : (compare ? Form::CmpRegImm : Form::AluRegImm), 1,
            true, m, immediate);
    }
    if (op == 0x84 || op == 0x85)
        return b.Finish(m.memory ? Form::TestRegMem : Form::TestRegReg, 1, true, m, 0);
    if ((op == 0x86 || op == 0x87) && !m.memory)
        return b.Finish(Form::XchgRegReg, 1, true, m, 0);
    if (op >= 0x88 && op <= 0x8B) {
        const bool toMemory = op <= 0x89;
        return b.Finish(!m.memory ? Form::MovRegReg : toMemory ? Form::MovMemReg : Form::MovRegMem, 1, true, m, 0);
    }
    if (op == 0x90)
        return b.Plain(Form::Nop);
    if (op >= 0x91 && op <= 0x97)
        return b.Plain(Form::XchgAccReg);
    if (op == 0x9C)
        return b.Plain(Form::Pushf);
    if (op == 0x9D)
        return b.Plain(Form::Popf);
    if (op == 0xA0 || op == 0xA1)
        return b.Direct(Form::MovAccMem);
    if (op == 0xA2 || op == 0xA3)
        return b.Direct(Form::MovMemAcc);
    if (op == 0xA8 || op == 0xA9)
        return b.Plain(Form::TestRegImm, op == 0xA9 ? 2 : 1);
    if (op >= 0xB0 && op <= 0xBF) {
        b.insn.wordOperand = op >= 0xB8;
        return b.Plain(Form::MovRegImm, op >= 0xB8 ? 2 : 1);
    }
    if (op == 0xC3)
        return b.Plain(Form::RetNear);
    if ((op == 0xC6 || op == 0xC7) && m.reg == 0) {
        return b.Finish(m.memory ? Form::MovMemImm : Form::MovRegImm, 1, true, m, op == 0xC7 ? 2 : 1);
    }
    if (op == 0xCD) {
        b.insn.leavesSequence = true;
        return b.Plain(Form::IntImm, 1);
    }
    if (op == 0xCF) {
        b.insn.leavesSequence = true;
        return b.Plain(Form::Iret);
    }
    if (op >= 0xE4 && op <= 0xE7) {
        b.insn.portAccess = true;
        return b.Plain(op <= 0xE5 ? Form::InImm : Form::OutImm, 1);
    }
    if (op >= 0xEC && op <= 0xEF) {
        b.insn.portAccess = true;
        return b.Plain(op <= 0xED ? Form::InDx : Form::OutDx);
    }
    if (op == 0xE8)
        return b.Plain(Form::CallNear, 2);
    if (op == 0xE9)
        return b.Plain(Form::JmpNear, 2);
    if (op == 0xEB)
        return b.Plain(Form::JmpNear, 1);
    if ((op == 0xF6 || op == 0xF7) && m.reg == 0) {
        return b.Finish(m.memory ? Form::TestMemImm : Form::TestRegImm, 1, true, m, op == 0xF7 ? 2 : 1);
    }
    if (op == 0xFA)
        return b.Plain(Form::Cli);
    if (op == 0xFB)
        return b.Plain(Form::Sti);
    if (op == 0xFE && m.reg <= 1)
        return b.Finish(m.memory ? Form::IncDecMem : Form::IncDecReg8, 1, true, m, 0);
    if (op == 0xFF && m.reg <= 1)
        return b.Finish(m.memory ? Form::IncDecMem : Form::IncDecReg16, 1, true, m, 0);
    if (op == 0xFF && m.memory && (m.reg == 3 || m.reg == 5)) {
        b.insn.leavesSequence = true;
        return b.Finish(m.reg == 3 ? Form::CallFarMem : Form::JmpFarMem, 1, true, m, 0);
    }
    return std::nullopt;
}

}  // namespace velotar::bench

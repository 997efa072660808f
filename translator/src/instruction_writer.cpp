#include "instruction_writer.h"

#include <map>

#include "assembly_reader.h"
#include "register_map.h"
#include "symbols.h"

namespace translator {

namespace {

bool IsRegister(const Operand& o, int reg) { return o.mode == Operand::Mode::Register && o.reg == reg; }

std::string Low(const std::string& reg16) { return std::string(1, reg16[0]) + "l"; }

// The two-operand instructions: the 8086 form and what it leaves in FLAGS.
struct BinaryForm {
    const char* x86;
    bool writes;     // the destination changes (not CMP and BIT)
    bool setsFlags;  // the MSP430 instruction sets the status bits
};

const std::map<std::string, BinaryForm> kBinary{
    {"add", {"add", true, true}},  {"addc", {"adc", true, true}}, {"sub", {"sub", true, true}},
    {"subc", {"sbb", true, true}}, {"cmp", {"cmp", false, true}}, {"bit", {"test", false, true}},
    {"and", {"and", true, true}},  {"xor", {"xor", true, true}},  {"bis", {"or", true, false}},
    {"bic", {"and", true, false}},
};

}  // namespace

struct InstructionWriter::Place {
    enum class Kind { Register, Memory, Immediate };
    Kind kind = Kind::Register;
    std::string word;          // "dx", "word [bx+4]", or an immediate
    std::string byte;          // "dl", "byte [bx+4]", an immediate byte; empty for SI, DI, BP, SP
    std::string address;       // memory: "[bx+4]"
    bool mspRegister = false;  // an MSP430 register: byte writes clear its bits 8-15
    bool fileWord = false;     // a register of the register file, in memory
};

std::string InstructionWriter::Expression(const std::string& text) { return NasmExpression(text, used_); }

std::string InstructionWriter::ImmediateText(const std::string& value, bool byte, bool complement)
{
    long number = 0;
    if (NumericValue(value, number)) {
        if (complement) number = ~number;
        return std::to_string(number & (byte ? 0xFF : 0xFFFF));
    }
    // An address: NASM relocates it as a whole word, never a part of it.
    std::string e = "(" + Expression(value) + ")";
    if (complement || byte) throw TranslationError(0, "a part or the complement of an address: " + value);
    return e;
}

InstructionWriter::Place InstructionWriter::Resolve(const Operand& o, bool byte, X86Lines& out, int line)
{
    Place p;
    auto memory = [&](const std::string& address) {
        p.kind = Place::Kind::Memory;
        p.address = address;
        p.word = "word " + address;
        p.byte = "byte " + address;
    };
    switch (o.mode) {
    case Operand::Mode::Register: {
        if (o.reg == 3) {
            p.kind = Place::Kind::Immediate;
            p.word = p.byte = "0";
            return p;
        }
        if (o.reg == 0 || o.reg == 2) {
            throw TranslationError(line, "r" + std::to_string(o.reg) + " used as an ordinary operand");
        }
        const RegisterHome& h = HomeOf(o.reg);
        if (h.memory) {
            memory(h.word);
            p.fileWord = true;
        } else {
            p.word = h.word;
            p.byte = h.low ? h.low : "";
        }
        p.mspRegister = true;
        return p;
    }
    case Operand::Mode::Immediate: {
        p.kind = Place::Kind::Immediate;
        p.word = ImmediateText(o.value, false);
        long number = 0;
        if (NumericValue(o.value, number)) p.byte = ImmediateText(o.value, true);  // an address has no byte form
        return p;
    }
    case Operand::Mode::Absolute:
    case Operand::Mode::Symbolic:
        memory("[" + Expression(o.value) + "]");
        return p;
    case Operand::Mode::Indexed:
    case Operand::Mode::Indirect: {
        if (o.reg == 0 || o.reg == 2 || o.reg == 3) {
            throw TranslationError(line, "r" + std::to_string(o.reg) + " as a base register");
        }
        const RegisterHome& h = HomeOf(o.reg);
        std::string base = h.word;
        if (!h.base) {
            out.push_back(Line("mov bx, " + std::string(h.word)));
            base = "bx";
        }
        long number = 0;
        std::string displacement = o.mode == Operand::Mode::Indirect ? "0" : o.value;
        if (NumericValue(displacement, number) && number == 0) {
            memory("[" + base + "]");
        } else {
            memory("[" + base + "+(" + Expression(displacement) + ")]");
        }
        return p;
    }
    case Operand::Mode::IndirectIncrement:
        break;
    }
    (void)byte;
    throw TranslationError(line, "@rN+ where only a value can be taken");
}

// The operand's value in `scratch` (AX or BX): the status register built
// from FLAGS, @rN+ with its increment, or any other operand.
InstructionWriter::Place InstructionWriter::Materialize(const Operand& o, bool byte, const char* scratch, X86Lines& out,
                                                        int line)
{
    const std::string reg = scratch;
    const std::string reg8 = Low(reg);
    if (IsRegister(o, 2)) {
        if (carry_ == Carry::Unknown) {
            throw TranslationError(line, "the status register is read where the carry is not known");
        }
        const char* routine = carry_ == Carry::Inverted ? "msp_status_from_borrow" : "msp_status";
        used_.insert(routine);
        if (carry_ == Carry::NotZero) {
            // CF is clear: C is made from the word's Z, FLAGS kept.
            out.push_back(Line("pushf"));
            out.push_back(Line(std::string("call ") + NasmSymbol(routine)));
            for (const char* step : {"mov bx, ax", "shr bx, 1", "and bx, 1", "xor bx, 1", "or ax, bx", "popf"}) {
                out.push_back(Line(step));
            }
        } else {
            out.push_back(Line(std::string("call ") + NasmSymbol(routine)));
        }
        if (reg != "ax") out.push_back(Line("mov " + reg + ", ax"));
    } else if (o.mode == Operand::Mode::IndirectIncrement && o.reg == 1) {
        out.push_back(Line("pop " + reg));
    } else if (o.mode == Operand::Mode::IndirectIncrement) {
        const RegisterHome& h = HomeOf(o.reg);
        const std::string step = byte ? "1" : "2";
        const std::string load = byte ? reg8 : reg;
        if (h.base) {
            out.push_back(Line("mov " + load + ", [" + h.word + "]"));
            out.push_back(Line("lea " + std::string(h.word) + ", [" + h.word + "+" + step + "]"));
        } else if (!h.memory) {
            out.push_back(Line("mov bx, " + std::string(h.word)));
            out.push_back(Line("lea " + std::string(h.word) + ", [bx+" + step + "]"));
            out.push_back(Line("mov " + load + ", [bx]"));
        } else {
            out.push_back(Line("mov bx, " + std::string(h.word)));
            out.push_back(Line("lea ax, [bx+" + step + "]"));
            out.push_back(Line("mov " + std::string(h.word) + ", ax"));
            out.push_back(Line("mov " + load + ", [bx]"));
        }
    } else {
        Place p = Resolve(o, byte, out, line);
        if (byte && !p.byte.empty()) {
            out.push_back(Line("mov " + reg8 + ", " + p.byte));
        } else if (p.word != reg) {
            out.push_back(Line("mov " + reg + ", " + p.word));
        }
    }
    Place v;
    v.word = reg;
    v.byte = reg8;
    return v;
}

void InstructionWriter::NeedCarry(Carry wanted, X86Lines& out, int line)
{
    if (carry_ == Carry::Unknown || carry_ == Carry::NotZero) {
        throw TranslationError(line, "the carry is read where it is not known");
    }
    if (carry_ != wanted) {
        out.push_back(Line("cmc"));
        carry_ = wanted;
    }
}

X86Lines InstructionWriter::Write(const Statement& raw, FlagUse after)
{
    try {
        return WriteExpanded(raw, after);
    } catch (const TranslationError& e) {
        if (e.line() != 0) throw;
        std::string what = e.what();
        throw TranslationError(raw.line, what.substr(what.find(": ") + 2));
    }
}

X86Lines InstructionWriter::WriteExpanded(const Statement& raw, FlagUse after)
{
    X86Lines out;
    Statement s = Expand(raw);
    const std::string& m = s.mnemonic;
    if (m == "mov") {
        if (s.operands.size() != 2) throw TranslationError(s.line, "mov needs two operands");
        Move(s, out);
    } else if (kBinary.count(m)) {
        if (s.operands.size() != 2) throw TranslationError(s.line, m + " needs two operands");
        Binary(s, after, out);
    } else if (m == "rra" || m == "rrc" || m == "swpb" || m == "sxt" || m == "push" || m == "call") {
        if (s.operands.size() != 1) throw TranslationError(s.line, m + " needs one operand");
        Single(s, after, out);
    } else if (m == "nop") {
        out.push_back(Line("nop"));
    } else if (!m.empty() && m[0] == 'j') {
        Jump(s, out);
    } else {
        throw TranslationError(s.line, "no 8086 translation for " + m);
    }
    return out;
}

void InstructionWriter::StatusWrite(const Statement& s, X86Lines& out)
{
    long bit = 0;
    if ((s.mnemonic == "bis" || s.mnemonic == "bic") && s.operands[0].mode == Operand::Mode::Immediate &&
        NumericValue(s.operands[0].value, bit) && (bit == 1 || bit == 8)) {
        bool set = s.mnemonic == "bis";
        if (bit == 1) {
            out.push_back(Line(set ? "stc" : "clc"));
            carry_ = Carry::Direct;
        } else {
            out.push_back(Line(set ? "sti" : "cli"));
        }
        return;
    }
    throw TranslationError(s.line, "only the carry and the interrupt flag of r2 can be written");
}

void InstructionWriter::Transfer(const Operand& target, const char* how, X86Lines& out, int line)
{
    const std::string verb = how;
    if (target.mode == Operand::Mode::Immediate) {
        out.push_back(Line(verb + " " + Expression(target.value)));
    } else {
        Place p = Resolve(target, false, out, line);
        out.push_back(Line(verb + " " + p.word));
    }
    carry_ = Carry::Unknown;
    overflow_ = false;
}

void InstructionWriter::Move(const Statement& s, X86Lines& out)
{
    const Operand& src = s.operands[0];
    const Operand& dst = s.operands[1];
    const bool byte = s.byte;
    if (IsRegister(dst, 0)) {
        if (src.mode == Operand::Mode::IndirectIncrement && src.reg == 1) {
            out.push_back(Line("ret"));
        } else {
            Transfer(src, "jmp", out, s.line);
        }
        return;
    }
    if (IsRegister(dst, 2)) {
        StatusWrite(s, out);
        return;
    }
    const bool materialize = IsRegister(src, 2) || src.mode == Operand::Mode::IndirectIncrement;
    const bool dstMemory = dst.mode != Operand::Mode::Register || HomeOf(dst.reg).memory;
    if (!byte) {
        if (src.mode == Operand::Mode::IndirectIncrement && src.reg == 1) {
            Place d = Resolve(dst, false, out, s.line);
            out.push_back(Line("pop " + d.word));
            return;
        }
        Place v = materialize ? Materialize(src, false, "ax", out, s.line) : Resolve(src, false, out, s.line);
        if (v.kind == Place::Kind::Memory && dstMemory) {
            out.push_back(Line("mov ax, " + v.word));  // memory to memory goes through AX
            v.word = "ax";
        }
        Place d = Resolve(dst, false, out, s.line);
        if (d.word != v.word) out.push_back(Line("mov " + d.word + ", " + v.word));
        return;
    }
    if (dst.mode == Operand::Mode::Register) {
        // A register takes the byte zero-extended.
        X86Lines none;
        Place d = Resolve(dst, true, none, s.line);
        if (src.mode == Operand::Mode::Immediate) {
            out.push_back(Line("mov " + d.word + ", " + ImmediateText(src.value, true)));
            return;
        }
        if (!d.byte.empty() && !d.fileWord) {
            // DX or CX: the low byte, then a zero above it.
            if (!IsRegister(src, dst.reg)) {
                Place v = materialize ? Materialize(src, true, "ax", out, s.line) : Resolve(src, true, out, s.line);
                if (v.byte.empty()) {
                    out.push_back(Line("mov " + d.word + ", " + v.word));
                } else {
                    out.push_back(Line("mov " + d.byte + ", " + v.byte));
                }
            }
            out.push_back(Line("mov " + std::string(HomeOf(dst.reg).high) + ", 0"));
            return;
        }
        Materialize(src, true, "ax", out, s.line);
        out.push_back(Line("mov ah, 0"));
        out.push_back(Line("mov " + d.word + ", ax"));
        return;
    }
    // Memory takes the byte alone.
    Place v = materialize ? Materialize(src, true, "ax", out, s.line) : Resolve(src, true, out, s.line);
    if (v.kind == Place::Kind::Memory) {
        out.push_back(Line("mov al, " + v.byte));
        v.byte = "al";
    } else if (v.byte.empty()) {
        out.push_back(Line("mov ax, " + v.word));
        v.byte = "al";
    }
    Place d = Resolve(dst, true, out, s.line);
    out.push_back(Line("mov " + d.byte + ", " + v.byte));
}

void InstructionWriter::Binary(const Statement& s, FlagUse after, X86Lines& out)
{
    const BinaryForm form = kBinary.at(s.mnemonic);
    const Operand& src = s.operands[0];
    const Operand& dst = s.operands[1];
    const bool byte = s.byte;
    if (IsRegister(dst, 2)) {
        StatusWrite(s, out);
        return;
    }
    if (IsRegister(dst, 0) || dst.mode == Operand::Mode::Immediate) {
        throw TranslationError(s.line, s.mnemonic + " to r0 or to an immediate");
    }
    const bool complement = s.mnemonic == "bic";
    // A register without a byte form (SI, DI, BP) as the destination of a
    // byte operation is worked on in AL.
    bool dstInAx = false;
    if (byte && dst.mode == Operand::Mode::Register && dst.reg != 3) {
        const RegisterHome& h = HomeOf(dst.reg);
        dstInAx = !h.memory && h.low == nullptr;
    }
    const char* scratch = dstInAx ? "bx" : "ax";

    const bool srcMemory = src.mode == Operand::Mode::Indexed || src.mode == Operand::Mode::Indirect ||
                           src.mode == Operand::Mode::Absolute || src.mode == Operand::Mode::Symbolic ||
                           (src.mode == Operand::Mode::Register && src.reg >= 4 && HomeOf(src.reg).memory);
    const bool dstMemory = dst.mode != Operand::Mode::Register || HomeOf(dst.reg).memory;
    bool materialize = IsRegister(src, 2) || src.mode == Operand::Mode::IndirectIncrement || (srcMemory && dstMemory) ||
                       (complement && src.mode != Operand::Mode::Immediate);
    if (byte && src.mode == Operand::Mode::Register && src.reg != 2 && src.reg != 3 && HomeOf(src.reg).low == nullptr &&
        !HomeOf(src.reg).memory) {
        materialize = true;  // SI, DI, BP, SP have no byte form
    }

    Place v;
    if (materialize) {
        v = Materialize(src, byte, scratch, out, s.line);
    } else {
        v = Resolve(src, byte, out, s.line);
    }
    Place d;
    if (dstInAx) {
        d.word = "ax";
        d.byte = "al";
        out.push_back(Line("mov ax, " + std::string(HomeOf(dst.reg).word)));
    } else {
        d = Resolve(dst, byte, out, s.line);
    }

    const bool wrap = !form.setsFlags && after.any;
    if (wrap) out.push_back(Line("pushf"));

    std::string x86 = form.x86;
    if (s.mnemonic == "addc") NeedCarry(Carry::Direct, out, s.line);
    if (s.mnemonic == "subc") NeedCarry(Carry::Inverted, out, s.line);

    if (byte && v.kind == Place::Kind::Immediate && v.byte.empty()) {
        throw TranslationError(s.line, "a byte operation on an address");
    }
    std::string srcText = byte ? v.byte : v.word;
    if (complement) {
        if (v.kind == Place::Kind::Immediate) {
            srcText = ImmediateText(src.mode == Operand::Mode::Immediate ? src.value : "0", byte, true);
        } else {
            out.push_back(Line("not " + v.word));
        }
    }
    const std::string dstText = byte ? d.byte : d.word;
    long number = 0;
    const bool immediateSource = src.mode == Operand::Mode::Immediate && NumericValue(src.value, number);
    const bool sameOperand = src.mode == dst.mode && src.reg == dst.reg && src.value == dst.value &&
                             (src.mode == Operand::Mode::Register);
    if (s.mnemonic == "cmp" && immediateSource && number == 0 && d.kind == Place::Kind::Register) {
        out.push_back(Line("test " + dstText + ", " + dstText));
    } else if ((s.mnemonic == "add" || s.mnemonic == "sub") && immediateSource && (number == 1 || number == 2) &&
               !after.carry && d.kind == Place::Kind::Register && !byte) {
        const std::string step = s.mnemonic == "add" ? "inc " : "dec ";
        for (long i = 0; i < number; ++i) out.push_back(Line(step + dstText));
        x86 = "inc";
    } else if ((s.mnemonic == "add" || s.mnemonic == "addc") && sameOperand && d.kind == Place::Kind::Memory) {
        out.push_back(Line(std::string(s.mnemonic == "add" ? "shl " : "rcl ") + dstText + ", 1"));
        if (s.mnemonic == "addc") RotateZeroSign(dstText, byte, after, out, s.line);
    } else {
        out.push_back(Line(x86 + " " + dstText + ", " + srcText));
    }

    if (byte && form.writes && dst.mode == Operand::Mode::Register) {
        const RegisterHome& h = HomeOf(dst.reg);
        if (dstInAx) {
            out.push_back(Line("mov ah, 0"));
            out.push_back(Line("mov " + std::string(h.word) + ", ax"));
        } else if (h.memory) {
            std::string a = h.word;
            out.push_back(Line("mov byte [" + a.substr(1, a.size() - 2) + "+1], 0"));
        } else {
            out.push_back(Line("mov " + std::string(h.high) + ", 0"));
        }
    }
    if (wrap) out.push_back(Line("popf"));

    if (!form.setsFlags) return;
    if (x86 == "inc") {
        carry_ = Carry::Unknown;
        overflow_ = number == 1;  // after two steps OF is the second's alone
    } else if (s.mnemonic == "add" || s.mnemonic == "addc") {
        carry_ = Carry::Direct;
        overflow_ = true;
    } else if (s.mnemonic == "sub" || s.mnemonic == "subc" || s.mnemonic == "cmp") {
        carry_ = Carry::Inverted;
        overflow_ = true;
    } else if (s.mnemonic == "xor") {
        carry_ = Carry::Unknown;  // C = not Z; V = both operands negative
        overflow_ = false;
    } else {
        carry_ = Carry::NotZero;  // AND, BIT: C = not Z, V = 0
        overflow_ = true;
    }
    if (s.mnemonic == "addc" && sameOperand && d.kind == Place::Kind::Memory && after.zeroSign) {
        carry_ = Carry::Unknown;  // RCL's TEST cleared CF and OF
        overflow_ = false;
    }
}

void InstructionWriter::Single(const Statement& s, FlagUse after, X86Lines& out)
{
    const std::string& m = s.mnemonic;
    const Operand& o = s.operands[0];
    const bool byte = s.byte;
    if (m == "call") {
        Transfer(o, "call", out, s.line);
        return;
    }
    if (m == "push") {
        if (!byte && o.mode != Operand::Mode::Immediate && o.mode != Operand::Mode::IndirectIncrement &&
            !IsRegister(o, 2)) {
            Place p = Resolve(o, false, out, s.line);
            out.push_back(Line("push " + p.word));
        } else {
            Place v = Materialize(o, byte, "ax", out, s.line);
            if (o.mode == Operand::Mode::Immediate) {
                out.pop_back();
                out.push_back(Line("mov ax, " + ImmediateText(o.value, byte)));
            }
            out.push_back(Line("push ax"));
        }
        return;
    }
    if (o.mode == Operand::Mode::Immediate || o.mode == Operand::Mode::IndirectIncrement || IsRegister(o, 2)) {
        throw TranslationError(s.line, m + " needs a register or memory operand");
    }
    Place d = Resolve(o, byte, out, s.line);
    const bool registerOperand = o.mode == Operand::Mode::Register;
    const bool noByteForm = registerOperand && d.kind == Place::Kind::Register && d.byte.empty();
    if (m == "swpb") {
        if (d.kind == Place::Kind::Register && !d.byte.empty()) {
            out.push_back(Line("xchg " + d.byte + ", " + std::string(HomeOf(o.reg).high)));
        } else {
            out.push_back(Line("mov ax, " + d.word));
            out.push_back(Line("xchg al, ah"));
            out.push_back(Line("mov " + d.word + ", ax"));
        }
        return;
    }
    if (m == "sxt") {
        if (d.kind == Place::Kind::Register && d.byte.empty()) {
            out.push_back(Line("mov ax, " + d.word));
        } else {
            out.push_back(Line("mov al, " + d.byte));
        }
        out.push_back(Line("cbw"));
        if (after.any) out.push_back(Line("test ax, ax"));
        out.push_back(Line("mov " + d.word + ", ax"));
        carry_ = Carry::Unknown;
        overflow_ = true;
        return;
    }
    // RRA and RRC.
    if (m == "rrc") NeedCarry(Carry::Direct, out, s.line);
    const std::string x86 = m == "rra" ? "sar " : "rcr ";
    const bool rotate = m == "rrc";
    if (!byte) {
        out.push_back(Line(x86 + d.word + ", 1"));
        if (rotate) RotateZeroSign(d.word, false, after, out, s.line);
    } else if (noByteForm) {
        out.push_back(Line("mov ax, " + d.word));
        out.push_back(Line(x86 + "al, 1"));
        if (rotate) RotateZeroSign("al", true, after, out, s.line);
        out.push_back(Line("mov ah, 0"));
        out.push_back(Line("mov " + d.word + ", ax"));
    } else {
        out.push_back(Line(x86 + d.byte + ", 1"));
        if (rotate) RotateZeroSign(d.byte, true, after, out, s.line);
        if (registerOperand && d.kind == Place::Kind::Register) {
            out.push_back(Line("mov " + std::string(HomeOf(o.reg).high) + ", 0"));
        } else if (registerOperand) {
            out.push_back(Line("mov byte [" + d.address.substr(1, d.address.size() - 2) + "+1], 0"));
        }
    }
    if (rotate && after.zeroSign) return;  // the TEST left C and V unknown
    carry_ = Carry::Direct;
    overflow_ = m == "rra";
}

// RCR and RCL leave ZF and SF as they were. Where the MSP430's Z or N of
// the result is read, a TEST sets them, but it clears CF and OF too: so
// only where neither C nor V is read before the next flag writer.
void InstructionWriter::RotateZeroSign(const std::string& result, bool byte, FlagUse after, X86Lines& out, int line)
{
    if (!after.zeroSign) return;
    if (after.carry || after.overflow) {
        throw TranslationError(line, "Z or N read after a rotate through the carry whose C or V is read too");
    }
    const bool reg = result.find('[') == std::string::npos;
    out.push_back(Line("test " + result + ", " + (reg ? result : byte ? "0FFh" : "0FFFFh")));
    carry_ = Carry::Unknown;
    overflow_ = false;
}

void InstructionWriter::Jump(const Statement& s, X86Lines& out)
{
    if (s.operands.size() != 1 || s.operands[0].mode != Operand::Mode::Symbolic) {
        throw TranslationError(s.line, s.mnemonic + " needs a label");
    }
    const std::string target = Expression(s.operands[0].value);
    const std::string& m = s.mnemonic;
    if (m == "jmp") {
        out.push_back(Line("jmp " + target));
        return;
    }
    std::string condition;
    if (m == "jne" || m == "jnz")
        condition = "jne";
    else if (m == "jeq" || m == "jz")
        condition = "je";
    else if (m == "jn")
        condition = "js";
    else if (m == "jge" || m == "jl") {
        if (!overflow_) throw TranslationError(s.line, m + " where the overflow bit is not known");
        condition = m;
    } else if (m == "jlo" || m == "jnc" || m == "jhs" || m == "jc") {
        if (carry_ == Carry::Unknown) throw TranslationError(s.line, m + " where the carry is not known");
        bool carrySet = m == "jhs" || m == "jc";  // jump when the MSP430's C is 1
        if (carry_ == Carry::NotZero) {
            condition = carrySet ? "jne" : "je";
        } else {
            bool x86Carry = carry_ == Carry::Direct ? carrySet : !carrySet;
            condition = x86Carry ? "jc" : "jnc";
        }
    } else {
        throw TranslationError(s.line, "unknown jump " + m);
    }
    X86Line j;
    j.condition = condition;
    j.target = target;
    out.push_back(j);
}

}  // namespace translator

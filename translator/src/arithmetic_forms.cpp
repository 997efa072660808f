// The arithmetic forms, written from their table row: the operands made
// reachable (or loaded into a scratch register where the 8086 cannot take
// them as they are), the carry turned as the row reads it, the row's
// instruction or one of its shorter equivalents, a TEST after a rotate
// through the carry whose Z or N is read, a byte result's bits 8-15
// cleared, and the flags left as the row says.
#include "forms.h"

namespace translator {

namespace {

std::string Fill(std::string x86, const std::string& destination, const std::string& source)
{
    if (x86[0] == '=') x86.erase(0, 1);
    for (const char* field : {"%d", "%~s", "%s"}) {
        const std::string& text = field[1] == 'd' ? destination : source;
        for (size_t at = x86.find(field); at != std::string::npos; at = x86.find(field, at + text.size())) {
            x86.replace(at, std::string(field).size(), text);
        }
    }
    return x86;
}

// The destination a form cannot take.
Refused CheckDestination(Emitter& e, const Place& d, int operands)
{
    const std::string& m = e.instruction().mnemonic;
    using K = Place::Kind;
    if (operands == 1) {
        if (d.ValueOnly()) return e.Refuse(m + " needs a register or memory operand");
        return {};
    }
    if (d.kind == K::Counter || d.kind == K::Number || d.kind == K::Address || d.kind == K::Zero) {
        return e.Refuse(m + " to r0, r3 or an immediate");
    }
    return {};
}

bool SameFileWord(const Place& a, const Place& b)
{
    return a.kind == Place::Kind::File && b.kind == Place::Kind::File && a.reg == b.reg;
}

// ADD or ADDC of a register-file word to itself: SHL or RCL of the word.
bool DoublesFileWord(Op op, const Place& s, const Place& d)
{
    return (op == Op::Add || op == Op::Addc) && SameFileWord(s, d);
}

// Where the 8086 cannot take the source as it is: a value built or
// stepped, memory to memory (but for a word doubled in place), a
// complement, a byte of SI, DI, BP or SP.
bool SourceNeedsLoad(Op op, const Place& s, const Place& d, bool byte, bool complement)
{
    using K = Place::Kind;
    const bool memoryToMemory = s.InMemory() && d.InMemory() && !DoublesFileWord(op, s, d);
    return s.kind == K::Status || s.kind == K::Pop || s.kind == K::Increment || memoryToMemory ||
           (complement && s.kind != K::Number && s.kind != K::Address) || (byte && s.WithoutByteHalf());
}

// The operands as the row's instruction takes them.
struct Operands {
    Place source;       // as it is, or loaded into AX or BX
    Place destination;  // as it is, or loaded into AX
    bool inAx = false;  // a byte of SI, DI, BP or SP, worked on in AL
};

Expected<Operands> Prepare(Emitter& e, const Form& form, const FormTraits& t)
{
    const Instruction& in = e.instruction();
    const Place& dst = in.operands.back();
    Operands o;
    o.inAx = in.byte && dst.WithoutByteHalf();
    if (in.operands.size() == 2) {
        const Place& src = in.operands[0];
        if (SourceNeedsLoad(form.op, src, dst, in.byte, t.complement)) {
            Expected<Place> loaded = e.Load(src, in.byte, o.inAx ? "bx" : "ax");
            if (!loaded.ok()) return loaded.refusal();
            o.source = loaded.value();
        } else {
            if (Refused r = e.Reach(src)) return *r;
            o.source = src;
        }
    }
    if (o.inAx) {
        e.Put("mov ax, " + dst.Word());
        o.destination = ScratchPlace("ax");
    } else {
        if (Refused r = e.Reach(dst)) return *r;
        o.destination = dst;
    }
    return o;
}

// The source's text: as it is, or complemented (a number in place, a
// loaded value by a NOT).
Expected<std::string> SourceText(Emitter& e, const FormTraits& t, const Place& v)
{
    const bool byte = e.instruction().byte;
    if (v.kind == Place::Kind::Address && byte) return e.Refuse("a byte operation on an address");
    if (!t.complement) return v.Sized(byte);
    if (v.kind == Place::Kind::Number) return NumberText(v.number, byte, true);
    if (v.kind == Place::Kind::Address) return e.Refuse("a part or the complement of an address: " + v.written);
    e.Put("not " + v.Word());
    return v.Sized(byte);
}

// The row's instruction, or a shorter one that does the same; how many INC
// or DEC steps it took (0 for none).
int PutInstruction(Emitter& e, const Form& form, const Operands& o, const std::string& source)
{
    const Instruction& in = e.instruction();
    const std::string d = o.destination.Sized(in.byte);
    const Place& src = in.operands[0];
    const bool inRegister = o.destination.InRegister();
    switch (form.op) {
    case Op::Cmp:
        if (src.IsNumber(0) && inRegister) {
            e.Put("test " + d + ", " + d);
            return 0;
        }
        break;
    case Op::Add:
    case Op::Sub:
        if ((src.IsNumber(1) || src.IsNumber(2)) && !in.after.carry && inRegister && !in.byte) {
            const int steps = static_cast<int>(src.number);
            for (int i = 0; i < steps; ++i) e.Put((form.op == Op::Add ? "inc " : "dec ") + d);
            return steps;
        }
        if (form.op == Op::Add && DoublesFileWord(form.op, src, in.operands[1])) {
            e.Put("shl " + d + ", 1");
            return 0;
        }
        break;
    case Op::Addc:
        if (DoublesFileWord(form.op, src, in.operands[1])) {
            e.Put("rcl " + d + ", 1");
            return 0;
        }
        break;
    default:
        break;
    }
    e.Put(Fill(form.x86, d, source));
    return 0;
}

// A byte result in an MSP430 register clears the register's bits 8-15.
void ClearHighByte(Emitter& e, const Operands& o)
{
    const Place& dst = e.instruction().operands.back();
    if (o.inAx) {
        e.Put("mov ah, 0");
        e.Put("mov " + dst.Word() + ", ax");
    } else if (dst.kind == Place::Kind::Register || dst.kind == Place::Kind::File) {
        e.Put("mov " + dst.High() + ", 0");
    }
}

// RRC, or ADDC of a register-file word to itself: RCR or RCL.
bool RotatesThroughCarry(const Form& form, const Instruction& in)
{
    return form.op == Op::Rrc || (form.op == Op::Addc && DoublesFileWord(form.op, in.operands[0], in.operands[1]));
}

// RCR and RCL leave ZF and SF as they were. Where the MSP430's Z or N of
// the result is read, a TEST sets them, but it clears CF and OF too: so
// only where neither C nor V is read before the next flag writer. True
// where the TEST was put.
Expected<bool> RotateZeroSign(Emitter& e, const Place& result)
{
    const Instruction& in = e.instruction();
    if (!in.after.zeroSign) return false;
    if (in.after.carry || in.after.overflow) {
        return e.Refuse("Z or N read after a rotate through the carry whose C or V is read too");
    }
    const std::string r = result.Sized(in.byte);
    e.Put("test " + r + ", " + (result.InRegister() ? r : in.byte ? "0FFh" : "0FFFFh"));
    return true;
}

}  // namespace

Refused WriteArithmetic(Emitter& e, const Form& form)
{
    const Instruction& in = e.instruction();
    const FormTraits t = TraitsOf(form);
    if (Refused r = CheckDestination(e, in.operands.back(), static_cast<int>(in.operands.size()))) return r;
    Expected<Operands> o = Prepare(e, form, t);
    if (!o.ok()) return o.refusal();

    const bool keepFlags = !t.setsFlags && in.after.any;
    if (keepFlags) e.Put("pushf");
    if (t.reads != Carry::Unknown) {
        if (Refused r = e.NeedCarry(t.reads)) return r;
    }
    std::string source;
    if (in.operands.size() == 2) {
        Expected<std::string> text = SourceText(e, t, o.value().source);
        if (!text.ok()) return text.refusal();
        source = text.value();
    }
    const int steps = PutInstruction(e, form, o.value(), source);
    bool tested = false;
    if (RotatesThroughCarry(form, in)) {
        Expected<bool> test = RotateZeroSign(e, o.value().destination);
        if (!test.ok()) return test.refusal();
        tested = test.value();
    }
    if (in.byte && t.writes) ClearHighByte(e, o.value());
    if (keepFlags) e.Put("popf");

    if (!t.setsFlags) return {};
    FlagState& f = e.flags();
    if (steps > 0) {
        f.carry = Carry::Unknown;
        f.overflow = steps == 1;  // after two steps OF is the second's alone
    } else if (tested) {
        f.carry = Carry::Unknown;  // the TEST cleared CF and OF
        f.overflow = false;
    } else {
        f.carry = t.leaves;
        f.overflow = t.leavesOverflow;
    }
    return {};
}

}  // namespace translator

#include "place.h"

#include "symbols.h"

namespace translator {

namespace {

const char* LowOf(const char* reg16) { return reg16[0] == 'a' ? "al" : "bl"; }

}  // namespace

std::string NumberText(long number, bool byte, bool complement)
{
    if (complement) number = ~number;
    return std::to_string(number & (byte ? 0xFF : 0xFFFF));
}

Place ScratchPlace(const char* reg)
{
    Place p;
    p.kind = Place::Kind::Scratch;
    p.scratch = reg;
    return p;
}

std::string Place::Word() const
{
    switch (kind) {
    case Kind::Register:
        return home->word;
    case Kind::File:
    case Kind::Memory:
        return "word " + address;
    case Kind::Number:
        return NumberText(number, false);
    case Kind::Zero:
        return "0";
    case Kind::Address:
        return "(" + expression + ")";
    case Kind::Scratch:
        return scratch;
    default:
        return {};
    }
}

std::string Place::Byte() const
{
    switch (kind) {
    case Kind::Register:
        return home->low ? home->low : "";
    case Kind::File:
    case Kind::Memory:
        return "byte " + address;
    case Kind::Number:
        return NumberText(number, true);
    case Kind::Zero:
        return "0";
    case Kind::Scratch:
        return LowOf(scratch);
    default:
        return {};
    }
}

std::string Place::High() const
{
    if (kind == Kind::File) return "byte [" + std::string(home->cell) + "+1]";
    if (kind == Kind::Register && home->high) return home->high;
    if (kind == Kind::Scratch) return scratch[0] == 'a' ? "ah" : "bh";
    return {};
}

Expected<Place> Classify(const Operand& o, int line, std::set<std::string>& used)
{
    Place p;
    p.written = o.value;
    p.mode = o.mode;
    p.reg = o.reg;
    switch (o.mode) {
    case Operand::Mode::Register:
        if (o.reg == 0) {
            p.kind = Place::Kind::Counter;
        } else if (o.reg == 2) {
            p.kind = Place::Kind::Status;
        } else if (o.reg == 3) {
            p.kind = Place::Kind::Zero;
        } else {
            p.home = &HomeOf(o.reg);
            p.kind = p.home->memory ? Place::Kind::File : Place::Kind::Register;
            if (p.home->memory) p.address = p.home->word;
        }
        return p;
    case Operand::Mode::Immediate:
        p.expression = NasmExpression(o.value, used);
        p.kind = NumericValue(o.value, p.number) ? Place::Kind::Number : Place::Kind::Address;
        return p;
    case Operand::Mode::Absolute:
    case Operand::Mode::Symbolic:
        p.kind = Place::Kind::Memory;
        p.expression = NasmExpression(o.value, used);
        p.address = "[" + p.expression + "]";
        return p;
    case Operand::Mode::Indexed:
    case Operand::Mode::Indirect: {
        if (o.reg == 0 || o.reg == 2 || o.reg == 3) {
            return Refusal{line, "r" + std::to_string(o.reg) + " as a base register"};
        }
        const RegisterHome& h = HomeOf(o.reg);
        std::string base = h.word;
        if (!h.base) {
            p.setup = "mov bx, " + base;
            base = "bx";
        }
        p.kind = Place::Kind::Memory;
        const std::string displacement = o.mode == Operand::Mode::Indirect ? "0" : o.value;
        long number = 0;
        if (NumericValue(displacement, number) && number == 0) {
            p.address = "[" + base + "]";
        } else {
            p.expression = NasmExpression(displacement, used);
            p.address = "[" + base + "+(" + p.expression + ")]";
        }
        return p;
    }
    case Operand::Mode::IndirectIncrement:
        if (o.reg == 0 || o.reg == 2 || o.reg == 3) {
            return Refusal{line, "r" + std::to_string(o.reg) + " as a base register"};
        }
        p.kind = o.reg == 1 ? Place::Kind::Pop : Place::Kind::Increment;
        p.home = &HomeOf(o.reg);
        return p;
    }
    return Refusal{line, "an operand of no known mode"};
}

}  // namespace translator

#include "flag_use.h"

#include <set>
#include <string>

#include "assembly_reader.h"

namespace translator {

namespace {

Operand Immediate(const std::string& value)
{
    Operand o;
    o.mode = Operand::Mode::Immediate;
    o.value = value;
    return o;
}

Operand RegisterOperand(int reg)
{
    Operand o;
    o.mode = Operand::Mode::Register;
    o.reg = reg;
    return o;
}

bool ReadsStatusRegister(const Statement& s)
{
    // As a source: the first of two operands, or the one of push and call.
    return !s.operands.empty() && s.operands[0].mode == Operand::Mode::Register && s.operands[0].reg == 2 &&
           (s.operands.size() == 2 || s.mnemonic == "push");
}

const std::set<std::string> kCarryReaders{"jlo", "jnc", "jhs", "jc", "addc", "subc", "rrc"};
const std::set<std::string> kOtherReaders{"jne", "jnz", "jeq", "jz", "jn", "jge", "jl"};
const std::set<std::string> kWriters{"add", "addc", "sub", "subc", "cmp", "bit", "and", "xor", "rra", "rrc", "sxt"};
const std::set<std::string> kEnds{"call", "ret", "reti", "jmp", "br"};

}  // namespace

Statement Expand(const Statement& s)
{
    Statement e = s;
    const std::string& m = s.mnemonic;
    auto one = [&](const char* core, const char* value) {
        e.mnemonic = core;
        e.operands.insert(e.operands.begin(), Immediate(value));
    };
    if (m == "clr")
        one("mov", "0");
    else if (m == "inc")
        one("add", "1");
    else if (m == "incd")
        one("add", "2");
    else if (m == "dec")
        one("sub", "1");
    else if (m == "decd")
        one("sub", "2");
    else if (m == "inv")
        one("xor", "-1");
    else if (m == "tst")
        one("cmp", "0");
    else if (m == "adc")
        one("addc", "0");
    else if (m == "sbc")
        one("subc", "0");
    else if (m == "rla" || m == "rlc") {
        e.mnemonic = m == "rla" ? "add" : "addc";
        e.operands.insert(e.operands.begin(), s.operands.at(0));
    } else if (m == "pop") {
        Operand top;
        top.mode = Operand::Mode::IndirectIncrement;
        top.reg = 1;
        e.mnemonic = "mov";
        e.operands.insert(e.operands.begin(), top);
    } else if (m == "br") {
        e.mnemonic = "mov";
        e.operands.push_back(RegisterOperand(0));
    } else if (m == "ret") {
        Operand top;
        top.mode = Operand::Mode::IndirectIncrement;
        top.reg = 1;
        e.mnemonic = "mov";
        e.operands = {top, RegisterOperand(0)};
    } else if (m == "clrc" || m == "setc" || m == "dint" || m == "eint" || m == "clrz" || m == "setz" || m == "clrn" ||
               m == "setn") {
        static const std::set<std::string> kSets{"setc", "eint", "setz", "setn"};
        const char* bit = (m == "clrc" || m == "setc")   ? "1"
                          : (m == "clrz" || m == "setz") ? "2"
                          : (m == "clrn" || m == "setn") ? "4"
                                                         : "8";
        e.mnemonic = kSets.count(m) ? "bis" : "bic";
        e.operands = {Immediate(bit), RegisterOperand(2)};
    }
    return e;
}

FlagUse FlagsUsedAfter(const std::vector<Statement>& statements, size_t index)
{
    FlagUse use;
    for (size_t i = index + 1; i < statements.size(); ++i) {
        const Statement& raw = statements[i];
        if (!raw.labels.empty()) {
            use.any = use.carry = true;
            return use;
        }
        if (!raw.directive.empty()) {
            continue;
        }
        Statement s = Expand(raw);
        bool toPc = s.operands.size() == 2 && s.operands[1].mode == Operand::Mode::Register && s.operands[1].reg == 0;
        bool toSr = !s.operands.empty() && s.operands.back().mode == Operand::Mode::Register &&
                    s.operands.back().reg == 2 && s.operands.size() == 2;
        if (kCarryReaders.count(s.mnemonic) || ReadsStatusRegister(s)) {
            use.any = use.carry = true;
            return use;
        }
        if (kOtherReaders.count(s.mnemonic)) {
            use.any = true;
            continue;  // a conditional jump leaves the flags for what follows
        }
        if (kWriters.count(s.mnemonic) && !toSr) {
            return use;
        }
        if (kEnds.count(s.mnemonic) || toPc) {
            return use;
        }
    }
    return use;
}

}  // namespace translator

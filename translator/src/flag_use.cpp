#include "flag_use.h"

#include <map>
#include <set>
#include <string>

#include "assembly_reader.h"
#include "label_positions.h"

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

const std::set<std::string> kCarryReaders{"jlo", "jnc", "jhs", "jc", "addc", "subc", "rrc"};
const std::set<std::string> kWriters{"add", "addc", "sub", "subc", "cmp", "bit", "and", "xor", "rra", "rrc", "sxt"};
const std::set<std::string> kEnds{"call", "ret", "reti", "jmp", "br"};

}  // namespace

bool ReadsStatusRegister(const Statement& s)
{
    // As a source: the first of two operands, or the one of push and call.
    return !s.operands.empty() && s.operands[0].mode == Operand::Mode::Register && s.operands[0].reg == 2 &&
           (s.operands.size() == 2 || s.mnemonic == "push");
}

bool ReadsCarry(const Statement& s) { return kCarryReaders.count(s.mnemonic) != 0; }

bool WritesFlags(const Statement& s)
{
    const bool toSr = s.operands.size() == 2 && s.operands.back().mode == Operand::Mode::Register &&
                      s.operands.back().reg == 2;
    return kWriters.count(s.mnemonic) && !toSr;
}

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

namespace {

void ReadAll(FlagUse& use) { use.any = use.carry = use.zeroSign = use.overflow = true; }

// What a conditional jump reads: the MSP430's jn tests N, jge and jl N and V.
void ReadByJump(const std::string& m, FlagUse& use)
{
    use.any = true;
    if (kCarryReaders.count(m)) {
        use.carry = true;
    } else {
        use.zeroSign = true;
        if (m == "jge" || m == "jl") use.overflow = true;
    }
}

class FlagWalk {
public:
    FlagWalk(const std::vector<Statement>& statements, const std::map<std::string, size_t>& labels)
        : statements_(statements), labels_(labels)
    {
    }

    // The reads on the paths from statement `start`, through its labels and
    // any later ones: the flags left here reach what follows them.
    void From(size_t start, FlagUse& use)
    {
        for (size_t i = start; i < statements_.size(); ++i) {
            const Statement& raw = statements_[i];
            if (!raw.directive.empty()) continue;
            const Statement s = Expand(raw);
            const std::string& m = s.mnemonic;
            const bool toPc = s.operands.size() == 2 && s.operands[1].mode == Operand::Mode::Register &&
                              s.operands[1].reg == 0;
            const bool toSr = s.operands.size() == 2 && s.operands.back().mode == Operand::Mode::Register &&
                              s.operands.back().reg == 2;
            if (ReadsStatusRegister(s)) {
                ReadAll(use);
                return;
            }
            if (m == "jmp") {
                Follow(s, use);
                return;
            }
            if (!m.empty() && m[0] == 'j') {
                ReadByJump(m, use);
                Follow(s, use);
                continue;  // a conditional jump leaves the flags for what follows
            }
            if (kCarryReaders.count(m)) {  // addc, subc, rrc: C read, then every flag written
                use.any = use.carry = true;
                return;
            }
            if ((kWriters.count(m) && !toSr) || kEnds.count(m) || toPc) return;
        }
    }

private:
    void Follow(const Statement& jump, FlagUse& use)
    {
        const std::optional<size_t> target = JumpTarget(labels_, jump);
        if (!target) {
            ReadAll(use);
            return;
        }
        if (!visited_.insert(*target).second) return;
        From(*target, use);
    }

    const std::vector<Statement>& statements_;
    const std::map<std::string, size_t>& labels_;
    std::set<size_t> visited_;
};

}  // namespace

FlagUses::FlagUses(const std::vector<Statement>& statements)
    : statements_(statements), labels_(LabelPositions(statements))
{
}

FlagUse FlagUses::After(size_t index) const
{
    FlagUse use;
    FlagWalk(statements_, labels_).From(index + 1, use);
    return use;
}

}  // namespace translator

#include "compiler_faults.h"

#include <map>
#include <set>
#include <string>

#include "assembly_reader.h"
#include "flag_use.h"
#include "symbols.h"

namespace translator {

namespace {

bool Mentions(const Operand& o, int reg)
{
    return o.mode != Operand::Mode::Immediate && o.mode != Operand::Mode::Symbolic &&
           o.mode != Operand::Mode::Absolute && o.reg == reg;
}

bool Mentions(const Statement& s, int reg)
{
    for (const auto& o : s.operands) {
        if (Mentions(o, reg)) return true;
    }
    return false;
}

bool IsTst(const Statement& raw, const Statement& expanded)
{
    if (raw.mnemonic == "tst") return true;
    long value = 0;
    return expanded.mnemonic == "cmp" && expanded.operands[0].mode == Operand::Mode::Immediate &&
           NumericValue(expanded.operands[0].value, value) && value == 0;
}

// Whether bit 0 (C) of a status word in register `reg` can reach anything
// on some path from statement `from`: not where the register is next
// shifted right (RRA drops bit 0), masked with an even constant, or
// overwritten. A call or return counts as a use.
class CarryBitWalk {
public:
    CarryBitWalk(const std::vector<Statement>& statements, int reg) : statements_(statements), reg_(reg)
    {
        for (size_t i = 0; i < statements.size(); ++i) {
            for (const auto& label : statements[i].labels) labels_[label] = i;
        }
    }

    bool UsedFrom(size_t from)
    {
        for (size_t i = from; i < statements_.size(); ++i) {
            const Statement& raw = statements_[i];
            if (!raw.directive.empty() || raw.mnemonic.empty()) continue;
            const Statement s = Expand(raw);
            if (Mentions(s, reg_)) return Uses(s);
            const bool toPc = s.operands.size() == 2 && s.operands[1].mode == Operand::Mode::Register &&
                              s.operands[1].reg == 0;
            if (s.mnemonic == "call" || toPc) return true;
            if (!s.mnemonic.empty() && s.mnemonic[0] == 'j') {
                if (JumpTargetUses(s)) return true;
                if (s.mnemonic == "jmp") return false;
            }
        }
        return true;
    }

private:
    bool Uses(const Statement& s) const
    {
        const bool onlyDestination = s.operands.size() == 2 && s.operands[1].mode == Operand::Mode::Register &&
                                     s.operands[1].reg == reg_ && !Mentions(s.operands[0], reg_);
        if (s.mnemonic == "rra" && !s.byte) return false;
        long mask = 0;
        if (s.mnemonic == "and" && onlyDestination && s.operands[0].mode == Operand::Mode::Immediate &&
            NumericValue(s.operands[0].value, mask) && (mask & 1) == 0) {
            return false;
        }
        return !(s.mnemonic == "mov" && onlyDestination);
    }

    bool JumpTargetUses(const Statement& jump)
    {
        const auto target = jump.operands.empty() ? labels_.end() : labels_.find(jump.operands[0].value);
        if (target == labels_.end()) return true;
        if (!visited_.insert(target->second).second) return false;
        return UsedFrom(target->second);
    }

    const std::vector<Statement>& statements_;
    const int reg_;
    std::map<std::string, size_t> labels_;
    std::set<size_t> visited_;
};

bool CarryBitUsed(const std::vector<Statement>& statements, size_t index)
{
    const Statement copy = Expand(statements[index]);
    if (copy.mnemonic != "mov" || copy.operands[1].mode != Operand::Mode::Register) return true;
    return CarryBitWalk(statements, copy.operands[1].reg).UsedFrom(index + 1);
}

}  // namespace

void RefuseCompilerFaults(const std::vector<Statement>& statements)
{
    static const char* kTstCarry =
        "clang's MSP430 fault: the carry is read after TST, which always sets it "
        "(`(x & y) != 0` used as a value); keep the test in a condition";
    bool afterTst = false;  // TST wrote the flags last
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& raw = statements[i];
        if (!raw.labels.empty()) afterTst = false;  // other paths join: the writer's own checks apply
        if (!raw.directive.empty() || raw.mnemonic.empty()) continue;
        const Statement s = Expand(raw);
        if (afterTst && (ReadsCarry(s) || (ReadsStatusRegister(s) && CarryBitUsed(statements, i)))) {
            throw TranslationError(raw.line, kTstCarry);
        }
        if (WritesFlags(s)) {
            afterTst = IsTst(raw, s);
        } else if (s.mnemonic == "call" || s.mnemonic == "jmp" ||
                   (s.operands.size() == 2 && s.operands[1].mode == Operand::Mode::Register &&
                    (s.operands[1].reg == 0 || s.operands[1].reg == 2))) {
            afterTst = false;  // a call, a jump away, or a write of r2
        }
    }
}

}  // namespace translator

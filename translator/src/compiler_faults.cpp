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

bool IsRegister(const Operand& o, int reg) { return o.mode == Operand::Mode::Register && o.reg == reg; }

// A byte shift of a register by one, as clang writes a byte shifted by a
// variable count: ADD.B rX, rX (RLA.B, RLC.B) or RRA.B and RRC.B rX. The
// register, or -1.
int ByteShiftRegister(const Statement& raw)
{
    if (!raw.byte || raw.operands.empty() || raw.operands.back().mode != Operand::Mode::Register) return -1;
    const int reg = raw.operands.back().reg;
    const std::string& m = raw.mnemonic;
    if (m == "rla" || m == "rlc" || m == "rra" || m == "rrc") return reg;
    if ((m == "add" || m == "addc") && raw.operands.size() == 2 && IsRegister(raw.operands[0], reg)) return reg;
    return -1;
}

// Whether register `reg` holds a value below 100h at statement `at`, as far
// as the straight-line code before it shows: written last by a byte
// operation, a small constant or AND, or copied from such a register.
bool ZeroExtendedAt(const std::vector<Statement>& statements, size_t at, int reg)
{
    for (size_t i = at; i-- > 0;) {
        const Statement& raw = statements[i];
        if (!raw.directive.empty()) continue;
        if (raw.mnemonic.empty()) return false;
        const Statement s = Expand(raw);
        const bool entered = !raw.labels.empty();  // another path may enter before this statement
        if (s.mnemonic == "call") {
            if (reg >= 11 || entered) return false;  // the callee may leave anything in r11-r15
            continue;
        }
        if (s.operands.empty() || !IsRegister(s.operands.back(), reg) || s.mnemonic == "cmp" || s.mnemonic == "bit" ||
            s.mnemonic == "push" || s.mnemonic[0] == 'j') {
            if (entered) return false;
            continue;
        }
        if (raw.byte) return true;  // a byte operation on a register clears bits 8-15
        long value = 0;
        const Operand& source = s.operands[0];
        const bool small = source.mode == Operand::Mode::Immediate && NumericValue(source.value, value) &&
                           value >= 0 && value <= 0xFF;
        if ((s.mnemonic == "mov" || s.mnemonic == "and") && small) return true;
        if (s.mnemonic == "mov" && source.mode == Operand::Mode::Register && source.reg >= 4 && !entered) {
            reg = source.reg;
            continue;
        }
        return false;
    }
    return false;
}

// clang's loop for a byte shifted by a variable count,
//         cmp.b #0, rC / jeq .Lexit
//     .Lloop: add.b rX, rX (or rra.b, rrc.b) / sub.b #1, rC / jne .Lloop
//     .Lexit:
// relies on the byte operation to clear bits 8-15 of rX: a count of 0 skips
// it. A fault where rX is not already a byte at the skip.
void RefuseUnmaskedByteShift(const std::vector<Statement>& statements)
{
    std::map<std::string, size_t> labels;
    for (size_t i = 0; i < statements.size(); ++i) {
        for (const auto& label : statements[i].labels) labels[label] = i;
    }
    auto target = [&](const Statement& jump) {
        const auto t = jump.operands.empty() ? labels.end() : labels.find(jump.operands[0].value);
        return t == labels.end() ? statements.size() : t->second;
    };
    for (size_t back = 0; back + 1 < statements.size(); ++back) {
        const Statement& jne = statements[back];
        if (jne.mnemonic != "jne" && jne.mnemonic != "jnz") continue;
        const size_t head = target(jne);
        if (head >= back) continue;  // not a loop
        int reg = -1;
        for (size_t i = head; i < back && reg < 0; ++i) reg = ByteShiftRegister(statements[i]);
        if (reg < 0) continue;
        for (size_t skip = 0; skip < head; ++skip) {
            const Statement& jeq = statements[skip];
            if ((jeq.mnemonic == "jeq" || jeq.mnemonic == "jz") && target(jeq) == back + 1 &&
                !ZeroExtendedAt(statements, skip, reg)) {
                throw TranslationError(jeq.line,
                                       "clang's MSP430 fault: a byte shifted by a variable count keeps bits 8-15 "
                                       "where the count is 0; widen the byte to 16 bits before the shift");
            }
        }
    }
}

}  // namespace

void RefuseCompilerFaults(const std::vector<Statement>& statements)
{
    RefuseUnmaskedByteShift(statements);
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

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

bool Writes(const Statement& s, int reg)
{
    return !s.operands.empty() && IsRegister(s.operands.back(), reg) && s.mnemonic != "cmp" && s.mnemonic != "bit" &&
           s.mnemonic != "push" && s.mnemonic[0] != 'j';
}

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

// Whether register `reg` holds a value below 100h just before statement
// `at`, on every path there: written last by a byte operation, a small
// constant or AND, or copied from such a register. Paths are followed back
// through labels to the jumps into them; a function's entry knows nothing.
class ByteWalk {
public:
    explicit ByteWalk(const std::vector<Statement>& statements) : statements_(statements)
    {
        for (size_t i = 0; i < statements.size(); ++i) {
            const Statement& s = statements[i];
            if (!s.mnemonic.empty() && s.mnemonic[0] == 'j' && !s.operands.empty()) {
                jumpsTo_[s.operands[0].value].push_back(i);
            }
        }
    }

    bool Before(size_t at, int reg)
    {
        if (!visited_.insert({at, reg}).second) return true;  // a loop adds no other value
        for (size_t i = at; i-- > 0;) {
            const Statement& raw = statements_[i];
            if (!raw.directive.empty() && raw.labels.empty()) continue;
            if (raw.mnemonic.empty() && raw.labels.empty()) return false;
            if (!raw.mnemonic.empty()) {
                const Statement s = Expand(raw);
                if (s.mnemonic == "call") {
                    if (reg >= 11) return false;  // the callee may leave anything in r11-r15
                } else if (Writes(s, reg)) {
                    if (raw.byte) return true;  // a byte operation on a register clears bits 8-15
                    long value = 0;
                    const Operand& source = s.operands[0];
                    if ((s.mnemonic == "mov" || s.mnemonic == "and") && source.mode == Operand::Mode::Immediate &&
                        NumericValue(source.value, value) && value >= 0 && value <= 0xFF) {
                        return true;
                    }
                    if (s.mnemonic == "mov" && source.mode == Operand::Mode::Register && source.reg >= 4) {
                        return Before(i, source.reg);
                    }
                    return false;
                }
            }
            if (!raw.labels.empty()) return Joined(i, reg);
        }
        return false;
    }

private:
    // Statement `i` has labels: every jump to them, and the statement before
    // unless it jumps away.
    bool Joined(size_t i, int reg)
    {
        for (const auto& label : statements_[i].labels) {
            if (label.rfind(".L", 0) != 0) return false;  // a function's entry
            const auto jumps = jumpsTo_.find(label);
            if (jumps == jumpsTo_.end()) continue;
            for (size_t j : jumps->second) {
                if (!Before(j, reg)) return false;
            }
        }
        for (size_t p = i; p-- > 0;) {
            const Statement& before = statements_[p];
            if (before.mnemonic.empty()) {
                if (!before.labels.empty()) return Before(p + 1, reg);
                continue;
            }
            const Statement s = Expand(before);
            const bool away = s.mnemonic == "jmp" || s.mnemonic == "reti" ||
                              (s.operands.size() == 2 && IsRegister(s.operands[1], 0));
            return away || Before(p + 1, reg);
        }
        return false;
    }

    const std::vector<Statement>& statements_;
    std::map<std::string, std::vector<size_t>> jumpsTo_;
    std::set<std::pair<size_t, int>> visited_;
};

bool ZeroExtendedAt(const std::vector<Statement>& statements, size_t at, int reg)
{
    return ByteWalk(statements).Before(at, reg);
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

// The register a byte operation writes (a byte operation on a register
// clears its bits 8-15), or -1.
int ByteWrittenRegister(const Statement& raw)
{
    if (!raw.byte || raw.operands.empty() || raw.operands.back().mode != Operand::Mode::Register) return -1;
    const std::string& m = raw.mnemonic;
    if (m == "cmp" || m == "bit" || m == "tst" || m == "push" || m == "call") return -1;
    return raw.operands.back().reg;
}

// Whether the value in `reg` at statement `from` is read as a word before
// it is written again, on the straight line from there (a label, a jump or
// a call count as a word read; a return as one of r12 and r13).
bool ReadAsWord(const std::vector<Statement>& statements, size_t from, int reg)
{
    for (size_t i = from; i < statements.size(); ++i) {
        const Statement& raw = statements[i];
        if (i != from && !raw.labels.empty()) return true;
        if (!raw.directive.empty() || raw.mnemonic.empty()) continue;
        const Statement s = Expand(raw);
        const bool toPc = s.operands.size() == 2 && IsRegister(s.operands[1], 0);
        if (raw.mnemonic == "ret") return reg == 12 || reg == 13;
        bool reads = false;
        for (size_t k = 0; k < s.operands.size(); ++k) {
            const Operand& o = s.operands[k];
            const bool mentions = o.mode != Operand::Mode::Immediate && o.mode != Operand::Mode::Symbolic &&
                                  o.mode != Operand::Mode::Absolute && o.reg == reg;
            const bool onlyWritten = k == 1 && o.mode == Operand::Mode::Register && s.mnemonic == "mov";
            if (mentions && !onlyWritten) reads = true;
        }
        if (reads) return !raw.byte;
        if (Writes(s, reg)) return false;
        if (s.mnemonic == "call" || s.mnemonic[0] == 'j' || toPc) return true;
    }
    return true;
}

// clang's select between two bytes,
//         jCC .Ljoin / op.b ..., rX
//     .Ljoin: (rX read as a word)
// counts rX as a byte on both paths, but only the byte operation clears its
// bits 8-15: the jump brings them set where rX is not already a byte there.
void RefuseUnmaskedByteSelect(const std::vector<Statement>& statements)
{
    std::map<std::string, size_t> labels;
    for (size_t i = 0; i < statements.size(); ++i) {
        for (const auto& label : statements[i].labels) labels[label] = i;
    }
    for (size_t k = 0; k < statements.size(); ++k) {
        const Statement& jump = statements[k];
        if (jump.mnemonic.empty() || jump.mnemonic[0] != 'j' || jump.mnemonic == "jmp" || jump.operands.empty())
            continue;
        const auto found = labels.find(jump.operands[0].value);
        if (found == labels.end() || found->second <= k) continue;
        const size_t join = found->second;
        bool straight = true;  // the jump skips one block that falls through to the join
        for (size_t i = k + 1; i < join && straight; ++i) {
            const Statement& raw = statements[i];
            straight = raw.labels.empty() && (raw.mnemonic.empty() || raw.mnemonic[0] != 'j') &&
                       raw.mnemonic != "call" && raw.mnemonic != "ret" && raw.mnemonic != "br";
        }
        if (!straight) continue;
        for (size_t i = k + 1; i < join; ++i) {
            const int reg = ByteWrittenRegister(statements[i]);
            if (reg < 0) continue;
            bool last = true;  // no later write of the register in the block
            for (size_t j = i + 1; j < join && last; ++j) {
                if (statements[j].directive.empty() && !statements[j].mnemonic.empty()) {
                    last = !Writes(Expand(statements[j]), reg);
                }
            }
            if (last && !ZeroExtendedAt(statements, k, reg) && ReadAsWord(statements, join, reg)) {
                throw TranslationError(jump.line,
                                       "clang's MSP430 fault: a select between bytes where this jump brings the "
                                       "register with bits 8-15 set; widen the bytes to 16 bits before selecting");
            }
        }
    }
}

}  // namespace

void RefuseCompilerFaults(const std::vector<Statement>& statements)
{
    RefuseUnmaskedByteShift(statements);
    RefuseUnmaskedByteSelect(statements);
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

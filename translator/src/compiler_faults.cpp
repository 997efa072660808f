#include "compiler_faults.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "assembly_reader.h"
#include "flag_use.h"
#include "label_positions.h"
#include "mangled_parameters.h"
#include "symbols.h"

namespace translator {

namespace {

bool IsRegister(const Operand& o, int reg) { return o.mode == Operand::Mode::Register && o.reg == reg; }

// Whether the statement writes r0: a branch, or a return (mov @r1+, r0).
bool WritesCounter(const Statement& s) { return s.operands.size() == 2 && IsRegister(s.operands[1], 0); }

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

// #n with 0 <= n <= FFh.
bool IsByteConstant(const Operand& o)
{
    long value = 0;
    return o.mode == Operand::Mode::Immediate && NumericValue(o.value, value) && value >= 0 && value <= 0xFF;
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
    CarryBitWalk(const std::vector<Statement>& statements, int reg)
        : statements_(statements), reg_(reg), labels_(LabelPositions(statements))
    {
    }

    bool UsedFrom(size_t from)
    {
        for (size_t i = from; i < statements_.size(); ++i) {
            const Statement& raw = statements_[i];
            if (!raw.directive.empty() || raw.mnemonic.empty()) continue;
            const Statement s = Expand(raw);
            if (Mentions(s, reg_)) return Uses(s);
            if (s.mnemonic == "call" || WritesCounter(s)) return true;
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
        const std::optional<size_t> target = JumpTarget(labels_, jump);
        if (!target) return true;
        if (!visited_.insert(*target).second) return false;
        return UsedFrom(*target);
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

// Where a value lives: an MSP430 register, or a word of the frame at an
// offset from r1 (a spill slot).
struct Where {
    int reg = -1;  // -1: the slot
    long slot = 0;

    bool operator<(const Where& o) const { return reg != o.reg ? reg < o.reg : slot < o.slot; }
};

// The frame word at `offset` from r1, as an operand: "offset(r1)".
bool IsSlot(const Operand& o, long& offset)
{
    return o.mode == Operand::Mode::Indexed && o.reg == 1 && NumericValue(o.value, offset);
}

bool WritesStackPointer(const Statement& expanded)
{
    const std::string& m = expanded.mnemonic;
    if (m == "push") return true;
    for (const auto& o : expanded.operands) {
        if (o.mode == Operand::Mode::IndirectIncrement && o.reg == 1) return true;  // pop
    }
    return Writes(expanded, 1);
}

// Whether a register or a spill slot holds a value below 100h just before
// statement `at`, on every path there: written last by a byte operation, a
// small constant, AND with a byte, BIC, or BIS and XOR of two bytes, copied
// from such a register, or spilled from one and reloaded; at a function's entry, a parameter its name says is bool or
// unsigned char (the caller zero-extends it). Paths are followed back
// through labels to the jumps into them.
class ByteWalk {
public:
    explicit ByteWalk(const std::vector<Statement>& statements) : statements_(statements)
    {
        for (size_t i = 0; i < statements.size(); ++i) {
            const Statement& s = statements[i];
            const bool branch = s.mnemonic == "br" && !s.operands.empty() &&
                                s.operands[0].mode == Operand::Mode::Immediate;
            if (((!s.mnemonic.empty() && s.mnemonic[0] == 'j') || branch) && !s.operands.empty()) {
                jumpsTo_[s.operands[0].value].push_back(i);
            }
        }
    }

    bool Before(size_t at, int reg)
    {
        Where where;
        where.reg = reg;
        return Before(at, where);
    }

    bool Before(size_t at, Where where)
    {
        if (!visited_.insert({at, where}).second) return true;  // a loop adds no other value
        for (size_t i = at; i-- > 0;) {
            const Statement& raw = statements_[i];
            if (!raw.directive.empty() && raw.labels.empty()) continue;
            if (raw.mnemonic.empty() && raw.labels.empty()) return false;
            if (!raw.mnemonic.empty()) {
                const Statement s = Expand(raw);
                if (const auto known = where.reg >= 0 ? RegisterWrite(i, raw, s, where.reg)
                                                      : SlotWrite(i, raw, s, where.slot)) {
                    return *known;
                }
            }
            if (!raw.labels.empty()) return Joined(i, where);
        }
        return false;
    }

private:
    // Whether the register's value is a byte after statement `i`, where
    // the statement decides it.
    std::optional<bool> RegisterWrite(size_t i, const Statement& raw, const Statement& s, int reg)
    {
        if (s.mnemonic == "call") {
            if (reg >= 11) return false;  // the callee may leave anything in r11-r15
            return std::nullopt;
        }
        if (!Writes(s, reg)) return std::nullopt;
        if (raw.byte) return true;  // a byte operation on a register clears bits 8-15
        const Operand& source = s.operands[0];
        if ((s.mnemonic == "mov" || s.mnemonic == "and") && IsByteConstant(source)) return true;
        if (s.mnemonic == "mov" && source.mode == Operand::Mode::Register && source.reg >= 4) {
            return Before(i, source.reg);
        }
        Where slot;
        if (s.mnemonic == "mov" && IsSlot(source, slot.slot)) return Before(i, slot);
        // Clearing bits keeps a byte a byte; setting or flipping them, where
        // the source is a byte too; AND, where either is; RRA halves it.
        if (s.mnemonic == "bic" || (s.mnemonic == "rra" && s.operands.size() == 1)) return Before(i, reg);
        if (s.mnemonic == "and") return SourceIsByte(i, source) || Before(i, reg);
        if (s.mnemonic == "bis" || s.mnemonic == "xor") return SourceIsByte(i, source) && Before(i, reg);
        return false;
    }

    bool SourceIsByte(size_t i, const Operand& source)
    {
        if (source.mode == Operand::Mode::Immediate) return IsByteConstant(source);
        return source.mode == Operand::Mode::Register && source.reg >= 4 && Before(i, source.reg);
    }

    std::optional<bool> SlotWrite(size_t i, const Statement& raw, const Statement& s, long slot)
    {
        if (WritesStackPointer(s)) return false;
        if (s.operands.size() != 2 || s.mnemonic == "cmp" || s.mnemonic == "bit") return std::nullopt;
        long offset = 0;
        if (!IsSlot(s.operands[1], offset) || offset < slot - 1 || offset > slot + 1) return std::nullopt;
        if (offset != slot || raw.byte || s.mnemonic != "mov") return false;
        return SourceIsByte(i, s.operands[0]);
    }

    // Statement `i` has labels: every jump to them, and the statement before
    // unless it jumps away. A function's entry: what its parameters are.
    bool Joined(size_t i, Where where)
    {
        for (const auto& label : statements_[i].labels) {
            if (label.rfind(".L", 0) != 0) {
                const std::vector<Parameter> parameters = MangledParameters(label).registers;
                const size_t k = static_cast<size_t>(where.reg - 12);
                return where.reg >= 12 && k < parameters.size() && parameters[k] == Parameter::ZeroExtendedByte;
            }
            const auto jumps = jumpsTo_.find(label);
            if (jumps == jumpsTo_.end()) continue;
            for (size_t j : jumps->second) {
                if (!Before(j, where)) return false;
            }
        }
        for (size_t p = i; p-- > 0;) {
            const Statement& before = statements_[p];
            if (before.mnemonic.empty()) {
                if (!before.labels.empty()) return Before(p + 1, where);
                continue;
            }
            const Statement s = Expand(before);
            const bool away = s.mnemonic == "jmp" || s.mnemonic == "reti" || WritesCounter(s);
            return away || Before(p + 1, where);
        }
        return false;
    }

    const std::vector<Statement>& statements_;
    std::map<std::string, std::vector<size_t>> jumpsTo_;
    std::set<std::pair<size_t, Where>> visited_;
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
    const std::map<std::string, size_t> labels = LabelPositions(statements);
    auto target = [&](const Statement& jump) { return JumpTarget(labels, jump).value_or(statements.size()); };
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

// Whether the value in a register at statement `from` is read as a word on
// some path from there before it is written again. Paths follow every jump
// to its label and fall through labels; a word copied to a spill slot is
// followed there and into each register it is reloaded into. A call reads
// r12-r15 as words where its name does not say that the callee takes fewer
// (it takes a byte as a word too, zero- or sign-extended), and the frame's
// lowest words where they may be its stack arguments, and ends r11; a
// return reads r12 and r13; a jump the walk cannot follow, or a change of
// r1 while a slot is followed, counts as a word read.
class WordReadWalk {
public:
    explicit WordReadWalk(const std::vector<Statement>& statements)
        : statements_(statements), labels_(LabelPositions(statements))
    {
    }

    bool From(size_t from, Where where)
    {
        for (size_t i = from; i < statements_.size(); ++i) {
            if (!visited_.insert({i, where}).second) return false;  // this path was walked already
            const Statement& raw = statements_[i];
            if (!raw.directive.empty() || raw.mnemonic.empty()) continue;
            const Statement s = Expand(raw);
            const std::string& m = s.mnemonic;
            if (m == "ret" || m == "reti" || raw.mnemonic == "ret") return where.reg == 12 || where.reg == 13;
            if (where.reg >= 0) {
                if (const auto read = RegisterStep(i, raw, s, where.reg)) return *read;
            } else {
                if (const auto read = SlotStep(i, raw, s, where.slot)) return *read;
            }
            if (m == "call") {
                if (where.reg >= 12) return ArgumentOf(s, where.reg);
                if (where.reg == 11) return false;
                if (where.reg < 0 && StackArgumentOf(s, where.slot)) return true;
                continue;
            }
            if (WritesCounter(s)) return true;
            if (!m.empty() && m[0] == 'j') {
                const std::optional<size_t> target = JumpTarget(labels_, s);
                if (!target) return true;
                if (From(*target, where)) return true;
                if (m == "jmp") return false;
            }
        }
        return true;
    }

private:
    // Whether a call may read register `reg` (r12-r15) as a word argument;
    // where its name says the callee takes fewer, the callee ends the value.
    static bool ArgumentOf(const Statement& call, int reg)
    {
        if (call.operands.empty() || call.operands[0].mode != Operand::Mode::Immediate) return true;
        const Parameters p = MangledParameters(call.operands[0].value);
        // One register more: a class returned by value takes r12 for its
        // address, which the name does not show.
        return !p.complete || static_cast<size_t>(reg - 12) <= p.registers.size();
    }

    // Whether a call may read the frame word at `offset` as an argument
    // passed on the stack (at 0(r1) on): past the registers its name places,
    // one more for a class's address; where the name does not say, the
    // first four words.
    static bool StackArgumentOf(const Statement& call, long offset)
    {
        long words = 4;
        if (!call.operands.empty() && call.operands[0].mode == Operand::Mode::Immediate) {
            const Parameters p = MangledParameters(call.operands[0].value);
            if (p.complete) words = std::max(0L, static_cast<long>(p.registers.size()) + 1 - 4);
        }
        return offset >= 0 && offset < 2 * words;
    }

    // What statement `i` does with the value in `reg`: read as a word
    // (true), the end of it (false), or nothing decided (the walk goes on).
    std::optional<bool> RegisterStep(size_t i, const Statement& raw, const Statement& s, int reg)
    {
        bool asValue = false;
        for (size_t k = 0; k < s.operands.size(); ++k) {
            const Operand& o = s.operands[k];
            if (!Mentions(o, reg)) continue;
            if (o.mode != Operand::Mode::Register) return true;  // an address
            const bool onlyWritten = k == 1 && s.mnemonic == "mov";
            if (!onlyWritten) asValue = true;
        }
        if (asValue) {
            if (raw.byte) return std::nullopt;  // a byte read leaves bits 8-15 unread
            long offset = 0;
            if (s.mnemonic == "mov" && IsSlot(s.operands[1], offset)) {
                // Spilled: followed in the slot as well as in the register.
                Where slot;
                slot.slot = offset;
                if (From(i + 1, slot)) return true;
                return std::nullopt;
            }
            return true;
        }
        if (Writes(s, reg)) return false;
        return std::nullopt;
    }

    std::optional<bool> SlotStep(size_t i, const Statement& raw, const Statement& s, long slot)
    {
        if (WritesStackPointer(s)) return true;
        for (size_t k = 0; k < s.operands.size(); ++k) {
            long offset = 0;
            if (!IsSlot(s.operands[k], offset) || offset < slot - 1 || offset > slot + 1) continue;
            if (offset != slot) return true;  // an overlapping byte or word
            if (k == 1 && s.mnemonic == "mov") return raw.byte ? std::optional<bool>(true) : false;
            if (raw.byte) continue;
            if (k == 0 && s.mnemonic == "mov" && s.operands[1].mode == Operand::Mode::Register) {
                // Reloaded: followed in the register as well as in the slot.
                Where reg;
                reg.reg = s.operands[1].reg;
                if (From(i + 1, reg)) return true;
                continue;
            }
            return true;
        }
        return std::nullopt;
    }

    const std::vector<Statement>& statements_;
    std::map<std::string, size_t> labels_;
    std::set<std::pair<size_t, Where>> visited_;
};

bool ReadAsWord(const std::vector<Statement>& statements, size_t from, int reg)
{
    Where where;
    where.reg = reg;
    return WordReadWalk(statements).From(from, where);
}

// clang's select between two bytes,
//         jCC .Ljoin / op.b ..., rX
//     .Ljoin: (rX read as a word)
// counts rX as a byte on both paths, but only the byte operation clears its
// bits 8-15: the jump brings them set where rX is not already a byte there.
void RefuseUnmaskedByteSelect(const std::vector<Statement>& statements)
{
    const std::map<std::string, size_t> labels = LabelPositions(statements);
    for (size_t k = 0; k < statements.size(); ++k) {
        const Statement& jump = statements[k];
        if (jump.mnemonic.empty() || jump.mnemonic[0] != 'j' || jump.mnemonic == "jmp") continue;
        const std::optional<size_t> found = JumpTarget(labels, jump);
        if (!found || *found <= k) continue;
        const size_t join = *found;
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

// Whether the function at statement `entry` may return a class by value,
// whose address clang takes in r12 and returns there: r12 is never
// written, or some return hands back the register r12 was first copied
// into, unchanged since (on the straight line before the return; a label
// on the way counts as a yes).
bool ReturnsAddress(const std::vector<Statement>& statements, size_t entry)
{
    size_t end = entry;
    while (end < statements.size() && statements[end].directive != ".size") ++end;
    int copy = -1;  // where r12 is kept
    size_t copied = end;
    for (size_t i = entry; i < end && copy < 0; ++i) {
        const Statement& raw = statements[i];
        if (!raw.directive.empty() || raw.mnemonic.empty()) continue;
        const Statement s = Expand(raw);
        if (s.mnemonic == "mov" && !raw.byte && IsRegister(s.operands[0], 12) &&
            s.operands[1].mode == Operand::Mode::Register && s.operands[1].reg >= 4 && s.operands[1].reg <= 10) {
            copy = s.operands[1].reg;
            copied = i;
        } else if (Writes(s, 12) || s.mnemonic == "call") {
            return false;
        }
    }
    if (copy < 0) return true;
    for (size_t r = copied; r < end; ++r) {
        if (statements[r].mnemonic != "ret") continue;
        int wanted = 12;  // the register whose value is returned, followed back
        bool handsBack = true;
        for (size_t i = r + 1; i-- > copied + 1 && handsBack;) {
            const Statement& raw = statements[i];
            if (!raw.labels.empty()) return true;
            if (!raw.directive.empty() || raw.mnemonic.empty() || i == r) continue;
            const Statement s = Expand(raw);
            if (!Writes(s, wanted) && !(s.mnemonic == "call" && wanted >= 11)) continue;
            if (wanted == 12 && s.mnemonic == "mov" && !raw.byte && IsRegister(s.operands[0], copy)) {
                wanted = copy;
            } else {
                handsBack = false;  // this return hands back something else
            }
        }
        if (handsBack) return true;
    }
    return false;
}

// clang passes an unsigned char or bool argument as a word its callee
// takes to be zero-extended, and counts a value as zero-extended where it
// selected between bytes without masking both (the select above, its word
// spilled and reloaded). A fault where the argument's register is not a
// byte on every path to the call. Only callees defined in the file: a name
// does not show a class returned by value, whose address takes r12 and
// moves every parameter one register on; clang's own functions here show
// it, since they return that address in r12.
void RefuseUnmaskedByteArgument(const std::vector<Statement>& statements)
{
    const std::map<std::string, size_t> defined = LabelPositions(statements);
    ByteWalk bytes(statements);
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& call = statements[i];
        if (call.mnemonic != "call" || call.operands.empty() || call.operands[0].mode != Operand::Mode::Immediate) {
            continue;
        }
        const auto callee = defined.find(call.operands[0].value);
        if (callee == defined.end() || ReturnsAddress(statements, callee->second)) continue;
        const std::vector<Parameter> parameters = MangledParameters(call.operands[0].value).registers;
        for (size_t k = 0; k < parameters.size(); ++k) {
            if (parameters[k] == Parameter::ZeroExtendedByte && !bytes.Before(i, 12 + static_cast<int>(k))) {
                throw TranslationError(call.line,
                                       "clang's MSP430 fault: a byte argument in r" + std::to_string(12 + k) +
                                           " that may carry bits 8-15 (a select between bytes); widen the bytes "
                                           "to 16 bits before selecting");
            }
        }
    }
}

}  // namespace

void RefuseCompilerFaults(const std::vector<Statement>& statements)
{
    RefuseUnmaskedByteShift(statements);
    RefuseUnmaskedByteSelect(statements);
    RefuseUnmaskedByteArgument(statements);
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
        } else if (s.mnemonic == "call" || s.mnemonic == "jmp" || WritesCounter(s) ||
                   (s.operands.size() == 2 && IsRegister(s.operands[1], 2))) {
            afterTst = false;  // a call, a jump away, or a write of r2
        }
    }
}

}  // namespace translator

#include "jump_layout.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "symbols.h"

namespace translator {

namespace {

constexpr int kShortJump = 2;  // Jcc rel8
constexpr int kLongJump = 5;   // the opposite Jcc rel8 over JMP rel16
constexpr int kTooFar = 1 << 16;

// The first word of a line and the operands after it, split at commas.
struct Words {
    std::string mnemonic;
    std::vector<std::string> operands;
};

Words Split(const std::string& text)
{
    Words w;
    const size_t space = text.find(' ');
    w.mnemonic = text.substr(0, space);
    if (space == std::string::npos) return w;
    std::string rest = text.substr(space + 1);
    for (size_t start = 0; start <= rest.size();) {
        size_t comma = rest.find(',', start);
        if (comma == std::string::npos) comma = rest.size();
        std::string operand = rest.substr(start, comma - start);
        operand.erase(0, operand.find_first_not_of(' '));
        w.operands.push_back(operand);
        start = comma + 1;
    }
    return w;
}

// Data, reservations, alignment and section changes: a jump across one
// cannot be counted on to reach.
bool IsDataOrSection(const std::string& word)
{
    static const std::set<std::string> kWords{"section", "db",   "dw",   "dd",   "dq",
                                              "times",   "resb", "resw", "resd", "align"};
    return kWords.count(word) != 0;
}

bool IsByteRegister(const std::string& o)
{
    static const std::set<std::string> kBytes{"al", "ah", "bl", "bh", "cl", "ch", "dl", "dh"};
    return kBytes.count(o) != 0;
}

bool IsRegister(const std::string& o)
{
    static const std::set<std::string> kWords{"ax", "bx", "cx", "dx", "si", "di", "bp", "sp"};
    return IsByteRegister(o) || kWords.count(o) != 0;
}

// A number that fits a sign-extended byte, written as the writers write
// it: "46", "-4", "(46)".
bool IsSmallNumber(std::string text)
{
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    long value = 0;
    return NumericValue(text, value) && value >= -128 && value <= 127;
}

// A memory operand's displacement bytes: none for [bx], [si] and [di], one
// for [bp] (which has only a displaced form) and for a base plus a small
// number, two for any other.
int DisplacementBytes(const std::string& o)
{
    const size_t open = o.find('[');
    const std::string inside = o.substr(open + 1, o.rfind(']') - open - 1);
    if (inside == "bx" || inside == "si" || inside == "di") return 0;
    if (inside == "bp") return 1;
    const size_t plus = inside.find('+');
    const std::string base = inside.substr(0, plus);
    if (plus != std::string::npos && IsRegister(base) && IsSmallNumber(inside.substr(plus + 1))) return 1;
    return 2;
}

// The most bytes an instruction can take on the 8086 as NASM encodes it
// (its default -Ox takes the short displacement and immediate wherever the
// number fits): the opcode, a ModRM byte, a displacement and an immediate
// of one byte (a byte operation, or a small number for the 83h group) or
// two. A shift by 1 has no immediate; CALL and JMP to a label are the
// opcode and a 16-bit offset; PUSH, POP, INC and DEC of a word register and
// MOV of a number to a register carry the register in the opcode. A bound
// too small would not go unseen: NASM refuses a short jump out of reach.
int InstructionBytes(const Words& w)
{
    if (w.operands.empty()) return 1;
    static const std::set<std::string> kShifts{"shl", "shr", "sal", "sar", "rcl", "rcr", "rol", "ror"};
    static const std::set<std::string> kTransfers{"call", "jmp"};
    // The group with a sign-extended byte immediate (opcode 83h).
    static const std::set<std::string> kArithmetic{"add", "or", "adc", "sbb", "and", "sub", "xor", "cmp"};
    const std::string& first = w.operands[0];
    if (kTransfers.count(w.mnemonic) && w.operands.size() == 1 && !IsRegister(first) &&
        first.find('[') == std::string::npos) {
        return 3;
    }
    if (w.operands.size() > 2) return kLongestInstruction;
    static const std::set<std::string> kOneByteWithRegister{"push", "pop", "inc", "dec"};
    if (w.operands.size() == 1 && kOneByteWithRegister.count(w.mnemonic) && IsRegister(first) &&
        !IsByteRegister(first)) {
        return 1;  // the register in the opcode
    }
    if (w.mnemonic == "mov" && w.operands.size() == 2 && IsRegister(first) && !IsRegister(w.operands[1]) &&
        w.operands[1].find('[') == std::string::npos) {
        return IsByteRegister(first) ? 2 : 3;  // B0h+r or B8h+r and the immediate
    }
    int bytes = 2;
    bool byteOperation = false;
    for (const std::string& o : w.operands) {
        if (o.find('[') != std::string::npos) {
            bytes += DisplacementBytes(o);
            byteOperation = byteOperation || o.rfind("byte ", 0) == 0;
        } else if (IsRegister(o)) {
            byteOperation = byteOperation || IsByteRegister(o);
        }
    }
    if (w.operands.size() == 2) {
        const std::string& source = w.operands[1];
        const bool immediate = !IsRegister(source) && source.find('[') == std::string::npos;
        if (immediate && !(kShifts.count(w.mnemonic) && source == "1")) {
            const bool signExtended = kArithmetic.count(w.mnemonic) && IsSmallNumber(source);
            bytes += byteOperation || signExtended ? 1 : 2;
        }
    }
    return bytes;
}

}  // namespace

int MostBytes(const std::string& text)
{
    const size_t newline = text.find('\n');
    if (newline != std::string::npos) {
        const size_t next = text.find_first_not_of(' ', newline + 1);
        return MostBytes(text.substr(0, newline)) + (next == std::string::npos ? 0 : MostBytes(text.substr(next)));
    }
    const Words w = Split(text);
    if (w.mnemonic == "global" || w.mnemonic == "extern") return 0;
    if (IsDataOrSection(w.mnemonic)) return kTooFar;
    return InstructionBytes(w);
}

namespace {

// Bytes a line may take at most: labels none, a conditional jump its form
// as far as known.
int Bound(const X86Line& line, bool longForm)
{
    if (line.isLabel) return 0;
    if (!line.condition.empty()) return longForm ? kLongJump : kShortJump;
    return MostBytes(line.text);
}

std::string Opposite(const std::string& condition)
{
    static const std::map<std::string, std::string> kOpposite{
        {"je", "jne"}, {"jne", "je"}, {"jc", "jnc"}, {"jnc", "jc"},
        {"js", "jns"}, {"jns", "js"}, {"jge", "jl"}, {"jl", "jge"},
    };
    return kOpposite.at(condition);
}

}  // namespace

void LayOutJumps(X86Lines& lines)
{
    std::map<std::string, size_t> labelAt;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isLabel) labelAt[lines[i].target] = i;
    }
    // Every conditional jump starts in the long form; one whose target is
    // within reach while the others still count as long becomes short,
    // which only brings the rest nearer, until no more changes. A short
    // jump's displacement counts from its end: forward over the lines
    // between, backward over the lines from the label to the jump's end.
    std::vector<bool> longForm(lines.size(), true);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].condition.empty() || !longForm[i]) continue;
            auto at = labelAt.find(lines[i].target);
            if (at == labelAt.end()) continue;
            long reach = 0;
            bool within = false;
            if (at->second > i) {
                for (size_t k = i + 1; k < at->second; ++k) reach += Bound(lines[k], longForm[k]);
                within = reach <= 127;
            } else {
                for (size_t k = at->second; k < i; ++k) reach += Bound(lines[k], longForm[k]);
                within = reach + kShortJump <= 128;
            }
            if (within) {
                longForm[i] = false;
                changed = true;
            }
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        X86Line& jump = lines[i];
        if (jump.condition.empty()) continue;
        if (longForm[i]) {
            jump.text = Opposite(jump.condition) + " short $+5\n    jmp near " + jump.target;
        } else {
            jump.text = jump.condition + " short " + jump.target;
        }
        jump.condition.clear();
    }
}

}  // namespace translator

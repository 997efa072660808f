#include "jump_layout.h"

#include <map>
#include <set>
#include <string>

namespace translator {

namespace {

// The first word of a line: its mnemonic or directive.
std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

// Data, reservations, alignment and section changes: a jump across one
// cannot be counted on to reach.
bool IsDataOrSection(const std::string& word)
{
    static const std::set<std::string> kWords{"section", "db", "dw", "dd", "dq", "times", "resb", "resw", "resd", "align"};
    return kWords.count(word) != 0;
}

// Bytes a line may take at most: labels none, instructions up to the
// longest form, data and section changes too many to count on.
int Bound(const X86Line& line)
{
    if (line.isLabel) return 0;
    if (!line.condition.empty()) return 5;  // at worst the long form
    if (IsDataOrSection(FirstWord(line.text))) return 1 << 16;
    return kLongestInstruction;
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
    for (size_t i = 0; i < lines.size(); ++i) {
        X86Line& jump = lines[i];
        if (jump.condition.empty()) continue;
        bool longForm = true;  // unknown target: the opposite condition over a near JMP
        auto at = labelAt.find(jump.target);
        if (at != labelAt.end()) {
            long reach = 0;
            if (at->second > i) {
                for (size_t k = i + 1; k < at->second; ++k) reach += Bound(lines[k]);
            } else {
                for (size_t k = at->second; k <= i; ++k) reach += Bound(lines[k]);
            }
            longForm = reach > 127;
        }
        if (longForm) {
            jump.text = Opposite(jump.condition) + " short $+5\n    jmp near " + jump.target;
        } else {
            jump.text = jump.condition + " short " + jump.target;
        }
        jump.condition.clear();
    }
}

}  // namespace translator

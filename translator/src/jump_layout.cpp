#include "jump_layout.h"

#include <map>
#include <string>

namespace translator {

namespace {

// Bytes a line may take at most: labels none, instructions up to the
// longest form, data and section changes too many to count on.
int Bound(const X86Line& line)
{
    if (line.isLabel) return 0;
    if (!line.condition.empty()) return 5;  // at worst the long form
    const std::string& t = line.text;
    if (t.rfind("section", 0) == 0 || t.rfind("d", 0) == 0 || t.rfind("times", 0) == 0 || t.rfind("res", 0) == 0 ||
        t.rfind("align", 0) == 0) {
        return 1 << 16;
    }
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

#include "label_positions.h"

namespace translator {

std::map<std::string, size_t> LabelPositions(const std::vector<Statement>& statements)
{
    std::map<std::string, size_t> labels;
    for (size_t i = 0; i < statements.size(); ++i) {
        for (const auto& label : statements[i].labels) labels[label] = i;
    }
    return labels;
}

std::optional<size_t> JumpTarget(const std::map<std::string, size_t>& labels, const Statement& jump)
{
    if (jump.operands.empty()) return std::nullopt;
    const auto found = labels.find(jump.operands[0].value);
    if (found == labels.end()) return std::nullopt;
    return found->second;
}

}  // namespace translator

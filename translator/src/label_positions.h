// Where the labels of a run of statements stand, for the walks that follow
// jumps.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "statement.h"

namespace translator {

// Each label with the index of the statement it stands at.
std::map<std::string, size_t> LabelPositions(const std::vector<Statement>& statements);

// Where a jump's label stands, or nothing where the jump names none of them.
std::optional<size_t> JumpTarget(const std::map<std::string, size_t>& labels, const Statement& jump);

}  // namespace translator

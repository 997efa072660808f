// Prints a demo report on a terminal: DOS text with its carriage returns and
// leading blank lines left out, code page 437 shown as UTF-8, indented.
#pragma once

#include <iosfwd>

#include "scenario.h"

namespace velotar::demo {

void Print(const Report& report, std::ostream& out);

}  // namespace velotar::demo

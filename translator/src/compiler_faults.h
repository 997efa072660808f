// clang's MSP430 back end has faults of its own. Where its output shows the
// mark of one, the translator refuses the file, naming the fault, rather
// than translate a program that computes the wrong thing faithfully.
#pragma once

#include <vector>

#include "statement.h"

namespace translator {

// Throws TranslationError at the first statement that shows a known fault:
// the carry read where TST wrote the flags last (TST always sets C, and
// clang reads it for `(x & y) != 0` used as a value); the loop of a byte
// shifted by a variable count skipped, for a count of 0, while the
// register shifted is not a byte (its bits 8-15 then stay); a select
// between bytes whose register is not a byte on the jump's path and whose
// word is read later, or that is passed as an unsigned char or bool.
void RefuseCompilerFaults(const std::vector<Statement>& statements);

}  // namespace translator

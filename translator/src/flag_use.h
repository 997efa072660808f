// Which status flags a translated instruction leaves for later ones: the
// MSP430 instructions that read them, and which ones replace them.
#pragma once

#include <vector>

#include "statement.h"

namespace translator {

struct FlagUse {
    bool any = false;    // some flag is read before all are written again
    bool carry = false;  // the carry is
};

// The use of the flags after statement `index`, within its straight-line
// run: a label counts as a read (its other entries are not known), a call,
// return or unconditional jump as their end.
FlagUse FlagsUsedAfter(const std::vector<Statement>& statements, size_t index);

// An instruction statement with the emulated mnemonics (clr, inc, tst, rla,
// pop, br, ...) replaced by the core instructions they stand for.
Statement Expand(const Statement& s);

}  // namespace translator

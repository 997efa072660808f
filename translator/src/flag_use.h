// Which status flags a translated instruction leaves for later ones: the
// MSP430 instructions that read them, and which ones replace them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "statement.h"

namespace translator {

struct FlagUse {
    bool any = false;       // some flag is read before all are written again
    bool carry = false;     // C is
    bool zeroSign = false;  // Z or N is
    bool overflow = false;  // V is
};

// The use of the flags after a statement, on every path from it: through
// labels, and along each jump to its label (each label once, so that loops
// end); a call or return is the flags' end.
class FlagUses {
public:
    explicit FlagUses(const std::vector<Statement>& statements);
    FlagUse After(size_t index) const;

private:
    const std::vector<Statement>& statements_;
    std::map<std::string, size_t> labels_;  // where each label stands
};

// What an expanded instruction does with the flags: reads the status
// register as a value, reads the carry (jlo, addc, rrc, ...), or writes
// every flag the MSP430 has.
bool ReadsStatusRegister(const Statement& expanded);
bool ReadsCarry(const Statement& expanded);
bool WritesFlags(const Statement& expanded);

// An instruction statement with the emulated mnemonics (clr, inc, tst, rla,
// pop, br, ...) replaced by the core instructions they stand for.
Statement Expand(const Statement& s);

}  // namespace translator

// Translates one MSP430 instruction into 8086 instructions, keeping track of
// how the 8086's FLAGS stand for the MSP430's status bits: after SUB and CMP
// the 8086 carry is a borrow, the inverse of the MSP430's.
#pragma once

#include <set>
#include <string>

#include "flag_state.h"
#include "flag_use.h"
#include "refusal.h"
#include "statement.h"
#include "x86_line.h"

namespace translator {

class InstructionWriter {
public:
    explicit InstructionWriter(std::set<std::string>& usedSymbols) : used_(usedSymbols) {}

    // `after`: what later instructions read of the flags this one leaves.
    // The lines, or why the instruction cannot be translated faithfully.
    Expected<X86Lines> Write(const Statement& instruction, FlagUse after);

    // A label: other paths join here, so nothing is known of the flags.
    void Join() { flags_.Join(); }

private:
    std::set<std::string>& used_;
    FlagState flags_;
};

}  // namespace translator

// What every form's routine writes with: the lines of one instruction, the
// flag state, and the steps they share (a base into BX, a value into a
// scratch register, a CMC, a refusal with the instruction's line).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "flag_state.h"
#include "flag_use.h"
#include "place.h"
#include "refusal.h"
#include "x86_line.h"

namespace translator {

// One MSP430 instruction, its emulated mnemonic expanded, its operands
// classified.
struct Instruction {
    std::string mnemonic;  // as expanded: "add", "jne", ...
    bool byte = false;     // the ".b" form
    std::vector<Place> operands;
    FlagUse after;  // what later instructions read of the flags it leaves
    int line = 0;
};

class Emitter {
public:
    Emitter(const Instruction& instruction, FlagState& flags, std::set<std::string>& used)
        : instruction_(instruction), flags_(flags), used_(used)
    {
    }

    const Instruction& instruction() const { return instruction_; }
    FlagState& flags() { return flags_; }
    X86Lines& lines() { return lines_; }

    void Put(std::string text) { lines_.push_back(Line(std::move(text))); }
    Refusal Refuse(std::string reason) const { return Refusal{instruction_.line, std::move(reason)}; }

    // Makes `p` usable as an operand: puts a base register into BX where
    // its own cannot address; refuses what only a load can take (r0, r2,
    // @rN+).
    Refused Reach(const Place& p);
    // The value of `p` in `scratch` ("ax" or "bx"): the status register
    // built from FLAGS, @rN+ with its step, or any other operand.
    Expected<Place> Load(const Place& p, bool byte, const char* scratch);
    // CF made to stand for C (Direct) or not C (Inverted), by a CMC; where
    // ZF stands for it (NotZero), refused.
    Refused NeedCarry(Carry wanted);
    // A call to a routine of the runtime.
    void CallRuntime(const char* routine);

private:
    const Instruction& instruction_;
    FlagState& flags_;
    std::set<std::string>& used_;
    X86Lines lines_;
};

}  // namespace translator

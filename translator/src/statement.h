// One line of MSP430 assembly as clang prints it: labels, then a directive
// or an instruction with its operands.
#pragma once

#include <string>
#include <vector>

namespace translator {

// An operand in one of the MSP430's seven addressing modes.
struct Operand {
    enum class Mode {
        Register,           // rN
        Indexed,            // expr(rN)
        Symbolic,           // expr: the word at expr (PC-relative in the encoding)
        Absolute,           // &expr
        Indirect,           // @rN
        IndirectIncrement,  // @rN+
        Immediate,          // #expr
    };
    Mode mode = Mode::Register;
    int reg = -1;       // Register, Indexed, Indirect, IndirectIncrement
    std::string value;  // the expression, as written (Indexed, Symbolic, Absolute, Immediate)
};

struct Statement {
    int line = 0;
    std::vector<std::string> labels;
    std::string directive;               // ".section", ".short", ... (empty for an instruction)
    std::vector<std::string> arguments;  // a directive's arguments, split at top-level commas
    std::string mnemonic;                // "mov", "cmp", "jne", ... without ".b"/".w"
    bool byte = false;                   // the ".b" form
    std::vector<Operand> operands;
};

}  // namespace translator

// One line of the NASM output; conditional jumps stay open until their
// distance is known (jump_layout.cpp).
#pragma once

#include <string>
#include <vector>

namespace translator {

struct X86Line {
    std::string text;       // an instruction, directive or label, as written
    std::string condition;  // for a conditional jump: "je", "jc", ...; empty otherwise
    std::string target;     // its label (NASM spelling)
    bool isLabel = false;   // `text` defines the label `target`
};

using X86Lines = std::vector<X86Line>;

inline X86Line Line(std::string text) { return X86Line{std::move(text), {}, {}, false}; }

}  // namespace translator

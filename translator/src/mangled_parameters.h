// What a function's Itanium-mangled name tells of its parameters: the
// registers r12-r15 that carry the first of them, and how clang leaves a
// byte in each.
#pragma once

#include <string>
#include <vector>

namespace translator {

enum class Parameter {
    ZeroExtendedByte,  // bool, unsigned char: bits 8-15 clear
    SignedByte,        // char, signed char
    Word,              // any other one-register parameter, `this` included
};

struct Parameters {
    std::vector<Parameter> registers;  // from r12 on
    bool complete = false;             // every parameter is in `registers`
};

// As many parameters as can be placed with certainty, a long or unsigned
// long in two registers in a row: the list stops before one that does not
// fit, a 64-bit or floating-point one, a class passed by value, a template
// or anything else not read here (and is then not complete). A nested name is
// taken as a namespace's function unless it is qualified (const, volatile,
// & or &&), which only a member can be; the member's `this` then takes r12.
Parameters MangledParameters(const std::string& symbol);

}  // namespace translator

// Symbol names and expressions, from GNU as syntax to NASM's.
#pragma once

#include <set>
#include <string>

namespace translator {

// The NASM spelling of a symbol: clang's local ".Lname" becomes "L.name"
// (NASM would tie a leading dot to the previous label) and every name gets
// NASM's "$" so that none reads as a register or keyword.
std::string NasmSymbol(const std::string& name);

// An expression with its symbols renamed; the original names it uses are
// added to `used`.
std::string NasmExpression(const std::string& expression, std::set<std::string>& used);

// The expression's value when it is a plain (possibly negative) number.
bool NumericValue(const std::string& expression, long& value);

}  // namespace translator

#include "symbols.h"

#include <cctype>
#include <cstdlib>

namespace translator {

namespace {

bool StartsSymbol(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'; }

bool InSymbol(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'; }

}  // namespace

std::string NasmSymbol(const std::string& name)
{
    if (name.rfind(".L", 0) == 0) {
        return "$L." + name.substr(2);
    }
    if (!name.empty() && name[0] == '.') {
        return "$L" + name;
    }
    return "$" + name;
}

std::string NasmExpression(const std::string& expression, std::set<std::string>& used)
{
    std::string out;
    for (size_t i = 0; i < expression.size();) {
        char c = expression[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < expression.size() && std::isalnum(static_cast<unsigned char>(expression[j]))) ++j;
            out += expression.substr(i, j - i);
            i = j;
        } else if (StartsSymbol(c)) {
            size_t j = i;
            while (j < expression.size() && InSymbol(expression[j])) ++j;
            std::string name = expression.substr(i, j - i);
            used.insert(name);
            out += NasmSymbol(name);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool NumericValue(const std::string& expression, long& value)
{
    if (expression.empty()) return false;
    char* end = nullptr;
    value = std::strtol(expression.c_str(), &end, 0);
    return end != nullptr && *end == '\0';
}

}  // namespace translator

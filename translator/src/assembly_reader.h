// Reads clang's MSP430 assembly text into statements.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "statement.h"

namespace translator {

// A line the translator cannot take, with its number.
class TranslationError : public std::runtime_error {
public:
    TranslationError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line)
    {
    }
    int line() const { return line_; }

private:
    int line_;
};

std::vector<Statement> ReadAssembly(const std::string& text);

// Splits at commas outside quotes and parentheses, trimming blanks.
std::vector<std::string> SplitArguments(const std::string& text);

}  // namespace translator

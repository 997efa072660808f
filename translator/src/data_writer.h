// Directives: sections, symbols' visibility and data, in NASM's terms.
#pragma once

#include <map>
#include <set>
#include <string>

#include "statement.h"
#include "x86_line.h"

namespace translator {

class DataWriter {
public:
    DataWriter(std::set<std::string>& usedSymbols, std::map<std::string, int> sectionAlignment)
        : used_(usedSymbols), alignment_(std::move(sectionAlignment))
    {
    }

    // The NASM lines for one directive.
    X86Lines Write(const Statement& directive);

    bool InCode() const { return code_; }
    bool InDroppedSection() const { return dropped_; }

    // A directive's section name: ".text" for ".text", the first argument of ".section".
    static std::string SectionOf(const Statement& directive);
    // Sections of no use in the program (notes, linker options, address-significance tables).
    static bool IsDropped(const std::string& section);

private:
    X86Lines Directive(const Statement& directive);
    X86Lines Enter(const std::string& name, const std::string& flags, bool noBits);
    X86Lines Data(const Statement& d, const char* nasm);
    X86Lines Text(const Statement& d, bool closingZero);

    std::set<std::string>& used_;
    std::map<std::string, int> alignment_;
    std::set<std::string> declared_;
    std::set<std::string> filled_;  // sections with data or code already in them
    std::string section_;
    bool code_ = false;
    bool noBits_ = false;
    bool dropped_ = false;
};

// The bytes of a GNU as string literal ("..." with its escapes).
std::string StringBytes(const std::string& literal, int line);

}  // namespace translator

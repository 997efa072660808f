#include "data_writer.h"

#include <cctype>
#include <map>

#include "assembly_reader.h"
#include "symbols.h"

namespace translator {

namespace {

const std::set<std::string> kIgnored{".file",        ".ident", ".type",   ".size", ".addrsig",
                                     ".addrsig_sym", ".local", ".hidden", ".end"};

}  // namespace

std::string DataWriter::SectionOf(const Statement& d)
{
    if (d.directive == ".section") return d.arguments.empty() ? std::string() : d.arguments[0];
    return d.directive;  // .text, .data, .bss, .rodata
}

bool DataWriter::IsDropped(const std::string& section)
{
    return section.rfind("\".note", 0) == 0 || section.rfind(".note", 0) == 0 || section == "\".linker-options\"" ||
           section == ".llvm_addrsig" || section == ".comment" || section.rfind(".debug", 0) == 0;
}

X86Lines DataWriter::Enter(const std::string& name, const std::string& flags, bool noBits)
{
    section_ = name;
    dropped_ = IsDropped(name);
    code_ = flags.find('x') != std::string::npos;
    noBits_ = noBits;
    if (dropped_) return {};
    if (declared_.count(name)) return {Line("section " + name)};
    declared_.insert(name);
    // The 8086 runs code at any address: code takes no padding.
    int align = (!code_ && alignment_.count(name)) ? alignment_.at(name) : 1;
    std::string text = "section " + name + (noBits ? " nobits" : " progbits") + " alloc" +
                       (code_ ? " exec" : " noexec") + (flags.find('w') != std::string::npos ? " write" : " nowrite") +
                       " align=" + std::to_string(align);
    return {Line(text)};
}

std::string StringBytes(const std::string& literal, int line)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') {
        throw TranslationError(line, "not a string: " + literal);
    }
    std::string bytes;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        char c = literal[i];
        if (c != '\\') {
            bytes += c;
            continue;
        }
        char e = literal[++i];
        switch (e) {
        case 'n':
            bytes += '\n';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 'b':
            bytes += '\b';
            break;
        case 'f':
            bytes += '\f';
            break;
        case 'v':
            bytes += '\v';
            break;
        case 'a':
            bytes += '\a';
            break;
        case '\\':
            bytes += '\\';
            break;
        case '"':
            bytes += '"';
            break;
        case '\'':
            bytes += '\'';
            break;
        case 'x': {
            int value = 0;
            while (i + 2 < literal.size() && std::isxdigit(static_cast<unsigned char>(literal[i + 1]))) {
                char h = literal[++i];
                value = value * 16 +
                        (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
            }
            bytes += static_cast<char>(value & 0xFF);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int k = 0; k < 2 && i + 2 < literal.size() && literal[i + 1] >= '0' && literal[i + 1] <= '7';
                     ++k) {
                    value = value * 8 + (literal[++i] - '0');
                }
                bytes += static_cast<char>(value & 0xFF);
            } else {
                throw TranslationError(line, std::string("unknown escape \\") + e);
            }
        }
    }
    return bytes;
}

X86Lines DataWriter::Text(const Statement& d, bool closingZero)
{
    X86Lines out;
    for (const auto& literal : d.arguments) {
        std::string bytes = StringBytes(literal, d.line);
        if (closingZero) bytes += '\0';
        std::string text;
        std::string run;
        auto flush = [&] {
            if (run.empty()) return;
            text += (text.empty() ? "" : ", ") + std::string("\"") + run + "\"";
            run.clear();
        };
        for (char c : bytes) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7F && c != '"') {
                run += c;
            } else {
                flush();
                text += (text.empty() ? "" : ", ") + std::to_string(u);
            }
        }
        flush();
        if (!text.empty()) out.push_back(Line("db " + text));
    }
    return out;
}

X86Lines DataWriter::Data(const Statement& d, const char* nasm)
{
    if (noBits_) {
        // Zeros in a .bss section: room, not data.
        static const std::map<std::string, int> kBytes{{"db", 1}, {"dw", 2}, {"dd", 4}, {"dq", 8}};
        for (const auto& a : d.arguments) {
            long value = 0;
            if (!NumericValue(a, value) || value != 0) throw TranslationError(d.line, "data in a .bss section");
        }
        return {Line("resb " + std::to_string(kBytes.at(nasm) * static_cast<int>(d.arguments.size())))};
    }
    std::string text;
    for (const auto& a : d.arguments) {
        text += (text.empty() ? "" : ", ") + NasmExpression(a, used_);
    }
    return {Line(std::string(nasm) + " " + text)};
}

X86Lines DataWriter::Write(const Statement& d)
{
    X86Lines out = Directive(d);
    const bool bytes = !out.empty() && out.front().text.rfind("section", 0) != 0 &&
                       out.front().text.rfind("global", 0) != 0;
    if (bytes) filled_.insert(section_);
    return out;
}

X86Lines DataWriter::Directive(const Statement& d)
{
    const std::string& name = d.directive;
    if (name == ".text") return Enter(".text", "ax", false);
    if (name == ".data") return Enter(".data", "aw", false);
    if (name == ".bss") return Enter(".bss", "aw", true);
    if (name == ".rodata") return Enter(".rodata", "a", false);
    if (name == ".section") {
        std::string flags = d.arguments.size() > 1 ? d.arguments[1] : "";
        bool noBits = d.arguments.size() > 2 && d.arguments[2] == "@nobits";
        std::string section = SectionOf(d);
        if (flags.empty()) {
            if (section.rfind(".text", 0) == 0)
                flags = "ax";
            else if (section.rfind(".bss", 0) == 0) {
                flags = "aw";
                noBits = true;
            } else if (section.rfind(".data", 0) == 0)
                flags = "aw";
            else
                flags = "a";
        }
        return Enter(section, flags, noBits);
    }
    if (dropped_ || kIgnored.count(name)) return {};
    if (name == ".globl" || name == ".global" || name == ".weak") {
        X86Lines out;
        for (const auto& a : d.arguments) out.push_back(Line("global " + NasmSymbol(a)));
        return out;
    }
    if (name == ".p2align" || name == ".align") {
        long power = 0;
        if (d.arguments.empty() || !NumericValue(d.arguments[0], power) || power < 0 || power > 4) {
            throw TranslationError(d.line, "unusual alignment");
        }
        // The section's own alignment covers its start; NASM's ALIGNB is
        // unusable with its warnings on, so .bss takes no alignment later.
        if (power == 0 || code_ || !filled_.count(section_)) return {};
        if (noBits_) throw TranslationError(d.line, "alignment after the start of a .bss section");
        return {Line("align " + std::to_string(1L << power) + ", db 0")};
    }
    if (name == ".byte") return Data(d, "db");
    if (name == ".short" || name == ".hword" || name == ".word" || name == ".2byte") return Data(d, "dw");
    if (name == ".long" || name == ".4byte") return Data(d, "dd");
    if (name == ".quad" || name == ".8byte") return Data(d, "dq");
    if (name == ".ascii") return Text(d, false);
    if (name == ".asciz" || name == ".string") return Text(d, true);
    if (name == ".zero" || name == ".space" || name == ".skip") {
        long count = 0;
        long fill = 0;
        if (d.arguments.empty() || !NumericValue(d.arguments[0], count) ||
            (d.arguments.size() > 1 && !NumericValue(d.arguments[1], fill))) {
            throw TranslationError(d.line, name + " needs a number");
        }
        if (noBits_) return {Line("resb " + std::to_string(count))};
        return {Line("times " + std::to_string(count) + " db " + std::to_string(fill & 0xFF))};
    }
    throw TranslationError(d.line, "unknown directive " + name);
}

}  // namespace translator

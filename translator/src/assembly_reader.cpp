// The MSP430 assembly clang -S prints: one statement a line, ";" comments,
// labels ending in ":", directives starting with ".", and instructions
// "mnemonic[.b|.w] src, dst".
#include "assembly_reader.h"

#include <cctype>

namespace translator {

namespace {

std::string Trim(const std::string& s)
{
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The line without its ";" comment (a ";" inside a string stays).
std::string StripComment(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool IsSymbolChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'; }

int ParseRegister(const std::string& text, int line)
{
    if (text == "pc") return 0;
    if (text == "sp") return 1;
    if (text == "sr") return 2;
    if (text.size() >= 2 && text[0] == 'r') {
        int n = 0;
        for (size_t i = 1; i < text.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                throw TranslationError(line, "not a register: " + text);
            }
            n = n * 10 + (text[i] - '0');
        }
        if (n <= 15) return n;
    }
    throw TranslationError(line, "not a register: " + text);
}

bool LooksLikeRegister(const std::string& text)
{
    if (text == "pc" || text == "sp" || text == "sr") return true;
    if (text.size() < 2 || text.size() > 3 || text[0] != 'r') return false;
    for (size_t i = 1; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

Operand ParseOperand(const std::string& text, int line)
{
    Operand o;
    if (text.empty()) {
        throw TranslationError(line, "empty operand");
    }
    if (text[0] == '#') {
        o.mode = Operand::Mode::Immediate;
        o.value = text.substr(1);
    } else if (text[0] == '&') {
        o.mode = Operand::Mode::Absolute;
        o.value = text.substr(1);
    } else if (text[0] == '@') {
        bool increment = text.back() == '+';
        o.mode = increment ? Operand::Mode::IndirectIncrement : Operand::Mode::Indirect;
        o.reg = ParseRegister(text.substr(1, text.size() - 1 - (increment ? 1 : 0)), line);
    } else if (text.back() == ')') {
        size_t open = text.rfind('(');
        if (open == std::string::npos) {
            throw TranslationError(line, "bad operand: " + text);
        }
        o.mode = Operand::Mode::Indexed;
        o.value = text.substr(0, open);
        o.reg = ParseRegister(text.substr(open + 1, text.size() - open - 2), line);
        if (o.value.empty()) {
            o.value = "0";
        }
    } else if (LooksLikeRegister(text)) {
        o.mode = Operand::Mode::Register;
        o.reg = ParseRegister(text, line);
    } else {
        o.mode = Operand::Mode::Symbolic;
        o.value = text;
    }
    return o;
}

}  // namespace

std::vector<std::string> SplitArguments(const std::string& text)
{
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted && c == '\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        if (!quoted && c == ')') --depth;
        if (!quoted && depth == 0 && c == ',') {
            parts.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!Trim(current).empty() || !parts.empty()) {
        parts.push_back(Trim(current));
    }
    return parts;
}

std::vector<Statement> ReadAssembly(const std::string& text)
{
    std::vector<Statement> statements;
    std::vector<std::string> pendingLabels;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(StripComment(text.substr(start, end - start)));
        start = end + 1;
        ++lineNumber;
        // Labels: a symbol followed by ":" at the start.
        while (!line.empty()) {
            size_t i = 0;
            while (i < line.size() && IsSymbolChar(line[i])) ++i;
            if (i == 0 || i >= line.size() || line[i] != ':') break;
            pendingLabels.push_back(line.substr(0, i));
            line = Trim(line.substr(i + 1));
        }
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        Statement s;
        s.line = lineNumber;
        s.labels = std::move(pendingLabels);
        pendingLabels.clear();
        size_t space = line.find_first_of(" \t");
        std::string head = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        if (head[0] == '.') {
            s.directive = head;
            s.arguments = SplitArguments(rest);
        } else {
            size_t dot = head.find('.');
            s.mnemonic = head.substr(0, dot);
            if (dot != std::string::npos) {
                std::string size = head.substr(dot + 1);
                if (size == "b") {
                    s.byte = true;
                } else if (size != "w") {
                    throw TranslationError(lineNumber, "unknown operand size ." + size);
                }
            }
            for (const auto& a : SplitArguments(rest)) {
                s.operands.push_back(ParseOperand(a, lineNumber));
            }
        }
        statements.push_back(std::move(s));
        if (end == text.size()) break;
    }
    if (!pendingLabels.empty()) {
        Statement s;
        s.line = lineNumber;
        s.labels = std::move(pendingLabels);
        s.directive = ".end";
        statements.push_back(std::move(s));
    }
    return statements;
}

}  // namespace translator

#include "dos_text.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velotar::test {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> DosLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    return lines;
}

std::vector<std::string> DosTextFaults(const std::string& text, std::size_t maxColumns)
{
    std::vector<std::string> faults;
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") {
        faults.push_back("the last line has no CR LF");
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            faults.push_back("a CR without LF at byte " + std::to_string(i));
        } else if (c == '\n' && (i == 0 || text[i - 1] != '\r')) {
            faults.push_back("an LF without CR at byte " + std::to_string(i));
        } else if (c != '\r' && c != '\n' && (c < 0x20 || c > 0x7E)) {
            faults.push_back("byte " + std::to_string(i) + " is " + std::to_string(c));
        }
    }
    const std::vector<std::string> lines = DosLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > maxColumns) {
            faults.push_back("line " + std::to_string(i + 1) + " has " + std::to_string(lines[i].size()) +
                             " columns: " + lines[i]);
        }
    }
    return faults;
}

}  // namespace velotar::test

#include "support/velotar_map.h"

#include <fstream>
#include <regex>
#include <stdexcept>

namespace velotar::test {

VelotarMap::VelotarMap(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read linker map " + path);
    }
    // Symbol lines carry an address and a name, assignments "name = ...";
    // a C++ routine's line names it demangled, with its parameter types.
    // Section lines carry a size and a file name as well and do not match.
    static const std::regex symbolLine(R"(^\s+0x([0-9a-fA-F]+)\s+([A-Za-z_][A-Za-z0-9_]*)(\s+=.*)?\s*$)");
    static const std::regex routineLine(R"(^\s+0x([0-9a-fA-F]+)\s+([A-Za-z_][A-Za-z0-9_:]*\(.*\))\s*$)");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (std::regex_match(line, match, symbolLine) || std::regex_match(line, match, routineLine)) {
            symbols_.emplace(match[2].str(), static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16)));
        }
    }
}

std::optional<std::uint32_t> VelotarMap::Find(const std::string& symbol) const
{
    const auto it = symbols_.find(symbol);
    if (it == symbols_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::uint32_t VelotarMap::At(const std::string& symbol) const
{
    const auto found = Find(symbol);
    if (!found) {
        throw std::out_of_range("the linker map has no symbol " + symbol);
    }
    return *found;
}

}  // namespace velotar::test

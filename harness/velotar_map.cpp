#include "harness/velotar_map.h"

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
    // An output section starts in the first column with its address and
    // size; its input sections are indented by one blank, their address,
    // size and object on the same line or, for a long name, the next.
    static const std::regex outputLine(R"(^(\.[^\s]+)\s+0x[0-9a-fA-F]+\s+0x[0-9a-fA-F]+.*$)");
    static const std::regex inputName(R"(^ (\.[^\s]+)\s*$)");
    static const std::regex inputLine(R"(^ (\.[^\s]+)?\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S+)\s*$)");
    std::string output;
    std::string pendingName;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (std::regex_match(line, match, symbolLine) || std::regex_match(line, match, routineLine)) {
            symbols_.emplace(match[2].str(), static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16)));
        } else if (std::regex_match(line, match, outputLine)) {
            output = match[1].str();
            pendingName.clear();
        } else if (std::regex_match(line, match, inputName)) {
            pendingName = match[1].str();
        } else if (std::regex_match(line, match, inputLine) && (match[1].matched || !pendingName.empty())) {
            MapSection section;
            section.name = match[1].matched ? match[1].str() : pendingName;
            section.address = static_cast<std::uint32_t>(std::stoul(match[2].str(), nullptr, 16));
            section.size = static_cast<std::uint32_t>(std::stoul(match[3].str(), nullptr, 16));
            section.object = match[4].str();
            sections_[output].push_back(section);
            pendingName.clear();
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

std::vector<MapSection> VelotarMap::InputSections(const std::string& outputSection) const
{
    const auto it = sections_.find(outputSection);
    return it == sections_.end() ? std::vector<MapSection>{} : it->second;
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

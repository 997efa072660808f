// Reading a GNU ld map: output sections, the input sections in them, and
// the symbols in those.
#include "pcsim/linker_map.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

namespace pcsim {

namespace {

struct InputSection {
    std::string output;
    uint32_t begin = 0;
    uint32_t end = 0;
    std::vector<std::pair<std::string, uint32_t>> symbols;
};

std::optional<uint32_t> hexWord(const std::string& t) {
    if (t.size() < 3 || t.compare(0, 2, "0x") != 0) return std::nullopt;
    try {
        size_t used = 0;
        unsigned long v = std::stoul(t, &used, 16);
        if (used != t.size() || v > 0xFFFFFFFFul) return std::nullopt;
        return uint32_t(v);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The input sections of the memory map part, in order.
std::vector<InputSection> readSections(std::istream& map) {
    std::vector<InputSection> sections;
    std::string line, output;
    bool inMap = false, inputPending = false;
    while (std::getline(map, line)) {
        if (!inMap) {
            inMap = line.rfind("Linker script and memory map", 0) == 0;
            continue;
        }
        auto w = words(line);
        if (w.empty()) continue;
        if (line[0] == '.') {  // an output section
            output = w[0];
            inputPending = false;
            continue;
        }
        if (line.size() > 1 && line[0] == ' ' && line[1] == '.') {  // an input section, its extent here or below
            inputPending = true;
            w.erase(w.begin());
            if (w.empty()) continue;
        }
        auto first = hexWord(w[0]);
        if (!first) continue;
        auto size = w.size() >= 3 ? hexWord(w[1]) : std::nullopt;
        if (inputPending && size) {
            sections.push_back({output, *first, *first + *size, {}});
            inputPending = false;
        } else if (w.size() == 2 && !sections.empty() && sections.back().output == output) {
            sections.back().symbols.emplace_back(w[1], *first);
        }
    }
    return sections;
}

}  // namespace

std::vector<TracedCode> tracedCodeFromMap(std::istream& map, std::string_view program,
                                          const std::vector<std::string>& symbols, std::string& error) {
    auto sections = readSections(map);
    auto named = [&](const std::string& s) { return std::find(symbols.begin(), symbols.end(), s) != symbols.end(); };
    std::vector<TracedCode> out;
    std::vector<std::string> outputs;  // the output sections that hold named code
    for (const auto& sec : sections) {
        std::vector<std::pair<std::string, uint32_t>> here;
        for (const auto& s : sec.symbols)
            if (named(s.first)) here.push_back(s);
        std::sort(here.begin(), here.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        for (size_t i = 0; i < here.size(); ++i) {
            uint32_t end = i + 1 < here.size() ? here[i + 1].second : sec.end;
            out.push_back({here[i].first, std::string(program), here[i].second, end});
        }
        if (!here.empty() && std::find(outputs.begin(), outputs.end(), sec.output) == outputs.end())
            outputs.push_back(sec.output);
    }
    for (const auto& s : symbols) {
        if (std::none_of(out.begin(), out.end(), [&](const TracedCode& c) { return c.name == s; })) {
            error = "the linker map names no code symbol " + s;
            return {};
        }
    }
    // In the order the symbols were asked for.
    auto rank = [&](const TracedCode& c) {
        return std::find(symbols.begin(), symbols.end(), c.name) - symbols.begin();
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](const TracedCode& a, const TracedCode& b) { return rank(a) < rank(b); });
    for (const auto& sec : sections) {
        bool shared = sec.end > sec.begin && std::find(outputs.begin(), outputs.end(), sec.output) != outputs.end() &&
                      std::none_of(sec.symbols.begin(), sec.symbols.end(),
                                   [&](const auto& s) { return named(s.first); });
        if (shared) out.push_back({"", std::string(program), sec.begin, sec.end});
    }
    return out;
}

}  // namespace pcsim

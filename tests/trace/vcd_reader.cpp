#include "trace/vcd_reader.h"

#include <sstream>
#include <stdexcept>

namespace velotar::trace {

std::uint32_t Vcd::At(const std::string& variable, std::uint64_t time) const
{
    std::uint32_t value = 0;
    for (const auto& c : changes) {
        if (c.time > time) {
            break;
        }
        if (c.variable == variable) {
            value = c.value;
        }
    }
    return value;
}

std::vector<std::uint64_t> Vcd::ChangesOf(const std::string& variable) const
{
    std::vector<std::uint64_t> times;
    for (const auto& c : changes) {
        if (c.variable == variable) {
            times.push_back(c.time);
        }
    }
    return times;
}

Vcd ReadVcd(const std::string& text)
{
    Vcd vcd;
    std::map<std::string, std::string> names;  // identifier -> "scope.name"
    std::vector<std::string> scopes;
    std::istringstream in(text);
    std::string word;
    std::uint64_t time = 0;
    auto fail = [](const std::string& what) { throw std::runtime_error("VCD: " + what); };
    auto change = [&](const std::string& id, std::uint32_t value) {
        auto it = names.find(id);
        if (it == names.end()) {
            fail("change of an undeclared identifier " + id);
        }
        vcd.changes.push_back({time, it->second, value});
    };
    while (in >> word) {
        if (word == "$scope") {
            std::string kind, name;
            in >> kind >> name >> word;
            scopes.push_back(name);
        } else if (word == "$upscope") {
            in >> word;
            scopes.pop_back();
        } else if (word == "$var") {
            std::string kind, id, name;
            unsigned width = 0;
            in >> kind >> width >> id >> name;
            if (kind != "wire" && kind != "reg") {
                fail("variable kind " + kind);
            }
            while (in >> word && word != "$end") {
            }
            const std::string full = scopes.empty() ? name : scopes.back() + "." + name;
            names[id] = full;
            vcd.widths[full] = width;
        } else if (word == "$timescale") {
            while (in >> word && word != "$end") {
                vcd.timescale += (vcd.timescale.empty() ? "" : " ") + word;
            }
        } else if (word[0] == '$') {
            if (word != "$dumpvars" && word != "$end" && word != "$enddefinitions") {
                while (in >> word && word != "$end") {
                }
            } else if (word == "$enddefinitions") {
                in >> word;
            }
        } else if (word[0] == '#') {
            time = std::stoull(word.substr(1));
        } else if (word[0] == 'b') {
            std::string id;
            in >> id;
            change(id, static_cast<std::uint32_t>(std::stoul(word.substr(1), nullptr, 2)));
        } else if (word[0] == '0' || word[0] == '1') {
            change(word.substr(1), static_cast<std::uint32_t>(word[0] - '0'));
        } else {
            fail("unexpected '" + word + "'");
        }
    }
    return vcd;
}

}  // namespace velotar::trace

// A reader for the Value Change Dumps pcsim writes, enough for the tests:
// the variables by scope and name, and every change in order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velotar::trace {

struct Vcd {
    struct Change {
        std::uint64_t time;
        std::string variable;  // "scope.name"
        std::uint32_t value;
    };
    std::map<std::string, unsigned> widths;  // "scope.name" -> bits
    std::string timescale;
    std::vector<Change> changes;  // in file order, the $dumpvars values first

    // The value of `variable` at `time` (after every change at that time).
    std::uint32_t At(const std::string& variable, std::uint64_t time) const;
    // The times at which `variable` changed to a value, in order.
    std::vector<std::uint64_t> ChangesOf(const std::string& variable) const;
};

// Throws std::runtime_error on a line it cannot read.
Vcd ReadVcd(const std::string& text);

}  // namespace velotar::trace

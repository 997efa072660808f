// Symbol offsets from the linker map that the build writes beside
// VELOTAR.EXE. Tests use them to find the resident handlers and the
// transient half's records in the image.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velotar::test {

// One input section as the map places it: its name, where it starts in the
// program's segment, its size and the object it came from.
struct MapSection {
    std::string name;
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    std::string object;
};

class VelotarMap {
public:
    // Reads the map file; throws std::runtime_error when it cannot be read.
    explicit VelotarMap(const std::string& path);

    // The offset of a symbol in the program's segment, if the map names it.
    // C++ routines go by their demangled names: "WriteDecimalIrq(unsigned char)".
    std::optional<std::uint32_t> Find(const std::string& symbol) const;

    // The offset of a symbol that must exist; throws std::out_of_range otherwise.
    std::uint32_t At(const std::string& symbol) const;

    // The input sections laid into an output section (".text"), in order.
    std::vector<MapSection> InputSections(const std::string& outputSection) const;

private:
    std::map<std::string, std::uint32_t> symbols_;
    std::map<std::string, std::vector<MapSection>> sections_;
};

}  // namespace velotar::test

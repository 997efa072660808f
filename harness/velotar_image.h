// The bytes of the built VELOTAR.EXE: its MZ header fields and its image
// (what DOS loads at PSP+10h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velotar::test {

struct MzHeader {
    std::uint16_t signature;
    std::uint16_t lastPageBytes;
    std::uint16_t pages;
    std::uint16_t relocations;
    std::uint16_t headerParagraphs;
    std::uint16_t minimumAllocation;
    std::uint16_t maximumAllocation;
    std::uint16_t initialSs;
    std::uint16_t initialSp;
    std::uint16_t checksum;
    std::uint16_t initialIp;
    std::uint16_t initialCs;
    std::uint16_t relocationTable;
    std::uint16_t overlay;
};

class VelotarImage {
public:
    // Reads the executable; throws std::runtime_error when it cannot be read
    // or is too short for an MZ header.
    explicit VelotarImage(const std::filesystem::path& path);

    const std::vector<std::uint8_t>& File() const { return file_; }
    const MzHeader& Header() const { return header_; }

    // The load image: the file behind the header.
    std::vector<std::uint8_t> Image() const;

private:
    std::vector<std::uint8_t> file_;
    MzHeader header_{};
};

}  // namespace velotar::test

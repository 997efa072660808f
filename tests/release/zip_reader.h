// The directory of a zip archive as its central directory and local headers
// give it, for the tests of the release archives: what each entry's headers
// say, not the data behind them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velotar::test {

struct ZipEntry {
    std::string name;
    std::string localName;  // the name its local header gives
    std::uint16_t madeBy = 0;  // high byte: 0 MS-DOS, 3 Unix
    std::uint16_t flags = 0;
    std::uint16_t method = 0;  // 0 stored, 8 Deflate
    std::uint16_t localMethod = 0;
    std::uint16_t time = 0;  // MS-DOS time and date
    std::uint16_t date = 0;
    std::uint32_t externalAttributes = 0;
    std::uint16_t extraBytes = 0;  // central directory
    std::uint16_t localExtraBytes = 0;
    std::uint16_t commentBytes = 0;
};

// The entries in the order of the central directory. Throws
// std::runtime_error for a file that is not a single-disk zip archive.
std::vector<ZipEntry> ReadZipDirectory(const std::string& path);

}  // namespace velotar::test

// MZ and .COM images, and the environment block.
#include "pcsim/loader.h"

namespace pcsim {

namespace {

uint16_t word(const std::vector<uint8_t>& f, size_t at) { return uint16_t(f[at] | (f[at + 1] << 8)); }

std::optional<ProgramImage> parseExe(const std::vector<uint8_t>& f, std::string& error) {
    if (f.size() < 28) {
        error = "EXE header truncated (" + std::to_string(f.size()) + " bytes)";
        return std::nullopt;
    }
    uint16_t lastPage = word(f, 2), pages = word(f, 4), relocCount = word(f, 6), headerParas = word(f, 8);
    ProgramImage p;
    p.isExe = true;
    p.minAlloc = word(f, 10);
    p.maxAlloc = word(f, 12);
    p.ss = word(f, 14);
    p.sp = word(f, 16);
    p.ip = word(f, 20);
    p.cs = word(f, 22);
    uint16_t relocOffset = word(f, 24);
    if (pages == 0 || lastPage > 511) {
        error = "EXE header: bad page count";
        return std::nullopt;
    }
    size_t fileSize = size_t(pages) * 512 - (lastPage ? 512 - lastPage : 0);
    size_t headerSize = size_t(headerParas) * 16;
    if (headerSize < 28 || headerSize > fileSize || fileSize > f.size()) {
        error = "EXE header: sizes do not fit the file (header " + std::to_string(headerSize) + ", image end " +
                std::to_string(fileSize) + ", file " + std::to_string(f.size()) + ")";
        return std::nullopt;
    }
    if (size_t(relocOffset) + size_t(relocCount) * 4 > f.size()) {
        error = "EXE header: relocation table outside the file";
        return std::nullopt;
    }
    if (fileSize - headerSize > 0xA0000) {
        error = "EXE image larger than conventional memory";
        return std::nullopt;
    }
    p.image.assign(f.begin() + long(headerSize), f.begin() + long(fileSize));
    for (size_t i = 0; i < relocCount; ++i) {
        size_t at = relocOffset + i * 4;
        p.relocations.emplace_back(word(f, at + 2), word(f, at));
    }
    return p;
}

}  // namespace

std::optional<ProgramImage> parseProgram(const std::vector<uint8_t>& file, std::string& error) {
    if (file.size() >= 2 && ((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M')))
        return parseExe(file, error);
    if (file.empty()) {
        error = "empty program file";
        return std::nullopt;
    }
    if (file.size() > 0xFF00) {
        error = ".COM image too large (" + std::to_string(file.size()) + " bytes)";
        return std::nullopt;
    }
    ProgramImage p;
    p.image = file;
    return p;
}

std::vector<uint8_t> buildEnvironment(const std::vector<std::string>& strings, const std::string& programPath,
                                      DosVersion version) {
    std::vector<uint8_t> env;
    for (const auto& s : strings) {
        env.insert(env.end(), s.begin(), s.end());
        env.push_back(0);
    }
    env.push_back(0);
    if (version.major >= 3) {
        env.push_back(1);
        env.push_back(0);
        env.insert(env.end(), programPath.begin(), programPath.end());
        env.push_back(0);
    }
    return env;
}

}  // namespace pcsim

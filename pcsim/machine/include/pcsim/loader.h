// Reading DOS program files: the MZ header and relocation table of an
// .EXE, or a .COM image, and the environment block DOS builds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pcsim/config.h"

namespace pcsim {

struct ProgramImage {
    bool isExe = false;
    std::vector<uint8_t> image;  // the load module (EXE: without its header)
    // EXE: segment:offset pairs, relative to the load segment, of the words
    // to which the load segment is added.
    std::vector<std::pair<uint16_t, uint16_t>> relocations;
    uint16_t minAlloc = 0;                    // paragraphs needed beyond the image
    uint16_t maxAlloc = 0;                    // paragraphs wanted beyond the image
    uint16_t ss = 0, sp = 0, cs = 0, ip = 0;  // EXE: relative to the load segment

    uint16_t imageParagraphs() const { return uint16_t((image.size() + 15) / 16); }
};

// Parses a program file.  An "MZ" or "ZM" signature means an EXE; anything
// else is a .COM image (at most FF00h bytes).  On failure returns nothing
// and says why in `error`.
std::optional<ProgramImage> parseProgram(const std::vector<uint8_t>& file, std::string& error);

// The environment block: each NAME=value string closed by a NUL, then one
// more NUL (an empty environment is that one NUL); from DOS 3.0 on the word
// 0001h and the program's path, closed by a NUL, follow.
std::vector<uint8_t> buildEnvironment(const std::vector<std::string>& strings, const std::string& programPath,
                                      DosVersion version);

}  // namespace pcsim

// What to run: the program, its command tail and environment, and the
// instruction budget of the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pcsim {

inline constexpr uint64_t kDefaultBudget = 20'000'000;

// Where the program's standard output (handle 1) leads, as a command line's
// redirection leaves it: the console, "> NUL", "> FILE" (a file on drive
// C:), or a handle its parent closed.  Functions 02h, 06h and 09h write
// there too; handle 2 stays the console.
enum class StandardOutput { Console, Nul, File, Closed };

struct RunOptions {
    // The program: a file, or its bytes in `image` (then `program` only
    // names it).  MZ is recognised by its signature; anything else loads
    // as a .COM image.
    std::filesystem::path program;
    std::optional<std::vector<uint8_t>> image;
    // The command tail as typed after the program name.  Unless
    // `exactTail`, a blank is put in front when the text does not start
    // with one, as COMMAND.COM passes it.  At most 126 bytes.
    std::string tail;
    bool exactTail = false;
    // The byte stored at PSP:80h instead of the tail's length, for a
    // loader that claims more than the 127-byte field holds.
    std::optional<uint8_t> tailLengthByte;
    // NAME=value strings, in order.
    std::vector<std::string> environment;
    // No environment block at all: word 2Ch of the PSP holds 0000h, as
    // some loaders leave it.  `environment` and `dosPath` are then unused.
    bool noEnvironment = false;
    // The environment block's exact bytes, in place of the block built
    // from `environment` and `dosPath`: for blocks DOS would not build (one
    // without its closing double NUL, say).  The memory block holds them
    // in whole paragraphs; the bytes of the last paragraph behind them are
    // zero.
    std::optional<std::vector<uint8_t>> environmentBlock;
    // The path DOS 3+ puts after the environment; default "C:\" followed by
    // the upper-cased file name.
    std::string dosPath;
    StandardOutput standardOutput = StandardOutput::Console;
    uint64_t budget = kDefaultBudget;
};

}  // namespace pcsim

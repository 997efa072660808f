// The command line: machine options, then a program with its arguments or
// session steps.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pcsim/config.h"
#include "pcsim/keyboard.h"
#include "pcsim/interrupt_trace.h"

namespace pcsim::tool {

// A mistake in the command line or a session script.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file pcsim was given that it cannot read (status 66) or write (73).
struct UnreadableFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct UnwritableFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    MachineConfig machine;
    uint64_t budget = 20'000'000;
    std::vector<std::string> environment;
    std::vector<Key> keys;  // typed when the program waits
    bool raw = false;       // console bytes as they are, not UTF-8
    bool help = false;
    std::optional<std::string> sessionFile;
    std::vector<std::string> steps;           // --step, in order
    std::vector<std::string> program;         // PROGRAM ARGS...
    std::optional<std::string> traceFile;     // --trace FILE.vcd
    std::optional<std::string> timelineFile;  // --timeline FILE.svg
    TraceConfig trace;                        // code named by --trace-code
};

Options parseOptions(const std::vector<std::string>& args);

// Number parsing shared with the session steps; hexadecimal with 0x or a
// trailing h, decimal otherwise.
uint64_t parseNumber(const std::string& text, const std::string& what);
// A number that is always hexadecimal ("21", "0x21", "21h").
uint64_t parseHexNumber(const std::string& text, const std::string& what);
// A vector number: always hexadecimal ("08", "2F", "0x70", "70h").
uint8_t parseVector(const std::string& text);
// A serial port's base address: hexadecimal, 1 to FFF8h ("3F8", "0x3F8",
// "3F8h").
uint16_t parseUartBase(const std::string& text);
// A key: a character in quotes ('a'), a key word in hexadecimal (2E03h or
// 0x2E03), or a name: enter, esc, space, tab, ctrl-c, ctrl-break.
Key parseKey(const std::string& text);

// The --help text: the options, the session steps, the exit statuses.
std::string helpText();

}  // namespace pcsim::tool

// The byte rules of the texts a DOS user reads with TYPE and MORE: printable
// code page 437 (its lower half, which is never part of a UTF-8 sequence),
// every line ended by CR LF, and at most a given number of columns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velotar::test {

// The whole file; throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::string& path);

// The lines without their CR LF (a last line without one is left out).
std::vector<std::string> DosLines(const std::string& text);

// Every way the text breaks the rules, one description each; none for a
// text that keeps them. An empty text breaks them.
std::vector<std::string> DosTextFaults(const std::string& text, std::size_t maxColumns);

}  // namespace velotar::test

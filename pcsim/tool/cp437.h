// Code page 437 to UTF-8, for showing DOS console output on a terminal.
#pragma once

#include <string>

namespace pcsim::tool {

// CR, LF, BEL, backspace and tab pass through as control characters; every
// other byte becomes the character code page 437 shows for it.
std::string cp437ToUtf8(const std::string& bytes);

}  // namespace pcsim::tool

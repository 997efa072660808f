// Code ranges named in a GNU ld map file, for the trace.
//
// A named symbol's code runs from its address to the end of its input
// section (the part of the output section that one object file gave), or
// to the next named symbol in that input section.  The other input
// sections of the output sections that hold named symbols are code the
// named parts share (TracedCode with an empty name).
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "pcsim/interrupt_trace.h"

namespace pcsim {

// `program` is the program's file name without extension.  An empty result
// with `error` set when the map does not name every symbol.
std::vector<TracedCode> tracedCodeFromMap(std::istream& map, std::string_view program,
                                          const std::vector<std::string>& symbols, std::string& error);

}  // namespace pcsim

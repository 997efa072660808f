// The transient program's main line: the entry, start-up, the exits and the
// two operations it dispatches to.
#pragma once

#include "machine/types.h"

// Segment of the program segment prefix, stored by entry.asm.
extern "C" u16 pspSegment;

extern "C" [[noreturn]] void ProgramEntry();

// The two segments of this run: the program segment prefix DOS built for the
// program, and the program's own segment behind it.
#pragma once

#include "machine/types.h"

// Segment of the program segment prefix, stored by the entry stub before any
// C++ runs and kept for the whole run. The entry defines it
// (control/program_entry.cpp), as it is the one that fills it.
extern "C" u16 pspSegment;

// The program's own segment (CS = DS = ES = SS): DOS loads the image 10h
// paragraphs behind the program segment prefix.
inline u16 ProgramSegment()
{
    return static_cast<u16>(pspSegment + 0x10);
}

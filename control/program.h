// The transient program's main line: the entry, start-up, the exits and the
// two operations it dispatches to.
#pragma once

#include "machine/types.h"

// Segment of the program segment prefix, stored by entry.asm before any C++
// runs and kept for the whole run.
extern "C" u16 pspSegment;

// The program's own segment (CS = DS = ES = SS): DOS loads the image 10h
// paragraphs behind the program segment prefix.
inline u16 ProgramSegment()
{
    return static_cast<u16>(pspSegment + 0x10);
}

// entry.asm calls this once the processor, DOS version, segments and stack
// are checked and set up.
extern "C" [[noreturn]] void ProgramEntry();

// startup.cpp: returns only when the program is to go on, with SwitchState
// and MachineClass filled and the break guards on.
void StartUp();

// exits.cpp
[[noreturn]] void ErrorExit(const char* text, u16 length);
[[noreturn]] void FatalExit(unsigned index);

// installer.cpp, remover.cpp
[[noreturn]] void Installer();
[[noreturn]] void Remover();

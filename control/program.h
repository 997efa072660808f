// VELOTAR's main line: start-up, the exits and the two operations the
// entry (program_entry.cpp) dispatches to.
#pragma once

#include "console/fixed_text.h"
#include "machine/types.h"

// startup.cpp: returns only when the program is to go on, with SwitchState
// and MachineClass filled and the break guards on.
void StartUp();

// exits.cpp
[[noreturn]] void ErrorExit(const char* text, u16 length);
template <u16 Length>
[[noreturn, gnu::always_inline]] inline void ErrorExit(const FixedText<Length>& text)
{
    ErrorExit(text.bytes, Length);
}
[[noreturn]] void FatalExit(unsigned code);

// installer.cpp, remover.cpp
[[noreturn]] void Installer();
[[noreturn]] void Remover();

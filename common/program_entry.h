// What the entry stub (entry.asm), which both programs open with, needs of
// the program it starts. Each program defines ProgramEntry, pspSegment
// (machine/program_segments.h) and fatalMessageOldDos, the "$"-terminated
// text the stub prints under DOS 1, all with C linkage.
#pragma once

// entry.asm calls this once the DOS version, the segments and the stack
// are checked and set up.
extern "C" [[noreturn]] void ProgramEntry();

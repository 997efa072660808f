// The C++ side of the program entry (entry.asm calls ProgramEntry once the
// processor, the DOS version, the segments and the stack are set up).
#include "control/program.h"
#include "machine/machine.h"

u16 pspSegment;

extern "C" [[noreturn]] void ProgramEntry()
{
    static const char kSkeleton[] = "Velotar 1.1: start-up not built yet.\r\n";
    WriteHandle(1, kSkeleton, sizeof kSkeleton - 1);
    ExitProgram(0);
}

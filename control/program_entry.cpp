// The C++ side of VELOTAR's entry (common/entry.asm calls ProgramEntry once the
// processor, the DOS version, the segments and the stack are set up).
#include "common/program_entry.h"
#include "config/config.h"
#include "control/program.h"
#include "machine/program_segments.h"

u16 pspSegment;

// Start-up, then removal for /D and installation otherwise. Neither returns.
extern "C" [[noreturn]] void ProgramEntry()
{
    StartUp();
    if (switchState.removeFlag == kFlagOn) {
        Remover();
    }
    Installer();
}

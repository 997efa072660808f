// The two ways the program ends on its own: ErrorExit for a user's mistake
// (text, prompt, key, exit code 0) and FatalExit for a condition found in
// the system (message, no prompt, exit code 1-3 or the DOS 1 terminate).
#include "console/console.h"
#include "control/fatal_message.h"
#include "control/program.h"
#include "machine/machine.h"
#include "machine/program_segments.h"

// Guards off first (nothing when they never went on), so the prompt runs
// with the caller's Ctrl-C and Ctrl-Break handlers in place.
[[noreturn]] void ErrorExit(const char* text, u16 length)
{
    BreakGuardOff();
    PressAnyKey(text, length);
    ExitProgram(0);
}

// index 0: DOS too old, ended through the int 20h at PSP:0000 (no exit
// code); 1-3: the index is the exit code. An index outside the table is
// treated as 0's terminate path after no message, so nothing past the table
// is read.
[[noreturn]] void FatalExit(unsigned index)
{
    if (index < kFatalMessageCount) {
        PrintString(FatalMessage[index]);
    }
    BreakGuardOff();
    if (index == kFatalOldDos || index >= kFatalMessageCount) {
        TerminateViaPsp(pspSegment);
    }
    ExitProgram(static_cast<u8>(index));
}

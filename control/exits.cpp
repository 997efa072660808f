// The two ways the program ends on its own: ErrorExit for a user's mistake
// (text, prompt, key, exit code 0) and FatalExit for a condition found in
// the system (message, no prompt, exit code 1-3). DOS 1 is refused by the
// entry stub before either can run.
#include "console/console.h"
#include "control/fatal_message.h"
#include "control/program.h"
#include "machine/machine.h"

// Guards off first (nothing when they never went on), so the prompt runs
// with the caller's Ctrl-C and Ctrl-Break handlers in place.
[[noreturn]] void ErrorExit(const char* text, u16 length)
{
    BreakGuardOff();
    PressAnyKey(text, length);
    ExitProgram(0);
}

// code 1-3: its message, the guards off, the code as exit code.
[[noreturn]] void FatalExit(unsigned code)
{
    PrintString(FatalMessage[code - 1]);
    BreakGuardOff();
    ExitProgram(static_cast<u8>(code));
}

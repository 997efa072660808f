// VELOCTL's main line. entry.asm (shared with VELOTAR) has refused DOS 1 and
// set up the segments and the stack; any processor from the 8088 on will do.
// Never a key prompt, no screen clearing: it is safe in AUTOEXEC.BAT and with
// redirected output.
#include "common/identifier_search.h"
#include "common/machine_class.h"
#include "common/program_entry.h"
#include "common/upper_case.h"
#include "companion/companion.h"
#include "companion/output.h"
#include "machine/machine.h"
#include "machine/program_segment_prefix.h"
#include "machine/program_segments.h"

u16 pspSegment;

namespace {

constexpr u16 kTailBytes = 127;

// The command tail, upper-cased, in our own memory.
char tail[kTailBytes];

u16 CopyCommandTail()
{
    u16 length = FarReadByte(pspSegment, kPspTailLength);
    if (length > kTailBytes) {
        length = kTailBytes;
    }
    for (u16 i = 0; i < length; ++i) {
        const u8 byte = FarReadByte(pspSegment, static_cast<u16>(kPspTailText + i));
        if (byte == '\r') {
            return i;
        }
        tail[i] = static_cast<char>(UpperCase(byte));
    }
    return length;
}

// /OFF and /ON act only on an installed copy, then show its new state.
CopyStatus Steer(Command command)
{
    const CopyStatus before = ReadCopyStatus();
    if (!before.installed) {
        return before;
    }
    SendToCopy(before, command == Command::kSuspend ? kSuspend : kResume);
    return ReadCopyStatus();
}

}  // namespace

extern "C" [[noreturn]] void ProgramEntry()
{
    const CommandLine line = ReadCommandLine(tail, CopyCommandTail());
    if (line.quiet) {
        MakeOutputQuiet();
    }
    if (line.wrong) {
        WriteCommandLineError(line);
        ExitProgram(kLevelWrongCommandLine);
    }
    DetectMachineClass();

    CopyStatus copy{};
    switch (line.command) {
    case Command::kStatus:
        copy = ReadCopyStatus();
        WriteStatus(copy);
        break;
    case Command::kSuspend:
    case Command::kResume:
        copy = Steer(line.command);
        WriteStatus(copy);
        break;
    case Command::kIrqTable:
        copy = ReadCopyStatus();
        WriteIrqTable(copy);
        WriteBlasterReport();
        break;
    case Command::kCardProbe:
        copy = ReadCopyStatus();
        WriteCardProbeReport();
        break;
    case Command::kSerialProbe:
        copy = ReadCopyStatus();
        WriteSerialProbeReport();
        break;
    case Command::kUsage:
        copy = ReadCopyStatus();
        WriteUsage();
        break;
    }
    ExitProgram(StatusLevel(copy));
}

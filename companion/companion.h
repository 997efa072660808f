// VELOCTL: shows and steers the installed copy of Velotar, lists the IRQ
// lines of the machine and finds a Sound Blaster's line. One file per job.
#pragma once

#include "machine/types.h"

// The errorlevels, the same for every command. Under DOS 1, which has none,
// the entry stub ends the program before any C++ runs.
inline constexpr u8 kLevelActive = 0;
inline constexpr u8 kLevelSuspended = 1;
inline constexpr u8 kLevelNotInstalled = 2;
inline constexpr u8 kLevelWrongCommandLine = 3;

// Words of the command line and of BLASTER are separated by blanks and tabs.
inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// command_line.cpp
enum class Command : u8 {
    kStatus,       // no switch
    kSuspend,      // /OFF
    kResume,       // /ON
    kIrqTable,     // /IRQ
    kCardProbe,    // /SB
    kSerialProbe,  // /COM
    kUsage,        // /?
};

struct CommandLine {
    Command command;
    bool quiet;        // /Q
    bool wrong;        // the line cannot be carried out; the rest says why
    const char* word;  // the switch the error names (in the caller's buffer)
    u16 wordLength;
    const char* other;  // the command it clashes with, or null for an unknown switch
    u16 otherLength;
};

// Reads the upper-cased text (blanks and tabs separate words; a "/" starts
// a new one). An unknown word, or two different commands, make it wrong.
CommandLine ReadCommandLine(const char* text, u16 length);
void WriteCommandLineError(const CommandLine& line);

// usage.cpp
void WriteUsage();

// copy_status.cpp
struct CopyStatus {
    bool installed;
    u8 identifier;
    bool suspended;
    u8 hardwareIrq;
    u8 softwareIrq;
    FarPointer block;  // the copy's ResidentBlock: ES:DI of its InstallCheck reply
};
CopyStatus ReadCopyStatus();
// Suspend or Resume on the copy's identifier (the copy must be installed).
void SendToCopy(const CopyStatus& copy, u8 function);
// The state, the pair, and then what copy_details.cpp reads from the block.
void WriteStatus(const CopyStatus& copy);
u8 StatusLevel(const CopyStatus& copy);

// copy_details.cpp: the silenced serial port, the mouse driver's interface
// and where the copy lies, read from its block; when it is suspended, what
// stays in place.
void WriteCopyDetails(const CopyStatus& copy);

// irq_table.cpp
void WriteIrqTable(const CopyStatus& copy);

// blaster_report.cpp: the BLASTER variable decoded, with advice.
void WriteBlasterReport();

// card_probe_report.cpp: /SB.
void WriteCardProbeReport();

// serial_probe_report.cpp: /COM.
void WriteSerialProbeReport();

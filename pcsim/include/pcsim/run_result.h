// How one run of a program (or an idle period) ended.
#pragma once

#include <cstdint>
#include <string>

#include "pcsim/types.h"

namespace pcsim {

enum class Ending {
    Exit,             // int 21h AH=4Ch; exitCode
    KeepResident,     // int 21h AH=31h; exitCode, residentParagraphs
    Terminate,        // int 20h, a jump to PSP:0000, or int 21h AH=00h
    CtrlC,            // ended by DOS's default Ctrl-C handler (int 23h)
    BudgetExhausted,  // the instruction budget ran out (also the normal end of idle())
    WaitingForKey,    // int 16h read with an empty buffer and no key left in the script
    Halted,           // HLT with interrupts disabled
    Fault,            // an unhandled processor exception (faultVector)
    LoadFailed,       // the program could not be loaded (error)
};

enum class TerminateVia { None, Int20, PspOffset0, Function00 };

std::string toString(Ending e);

struct RunResult {
    Ending ending = Ending::LoadFailed;
    uint8_t exitCode = 0;
    uint16_t residentParagraphs = 0;  // KeepResident: DX as passed to 31h
    TerminateVia via = TerminateVia::None;
    uint8_t faultVector = 0;
    std::string console;        // bytes written to the console during this run
    std::string redirected;     // bytes written to a redirected standard output (the file's, or NUL's)
    uint64_t instructions = 0;  // instructions executed during this run
    uint16_t psp = 0;           // segment of the program's PSP
    FarPtr stoppedAt{};         // CS:IP where the run stopped (Fault: the frame's return address)
    std::string error;          // LoadFailed: why; Fault: the instruction the processor lacks, if that was it

    // "exit code 0", "resident, 49 paragraphs, code 0", "budget exhausted"...
    std::string describe() const;
};

}  // namespace pcsim

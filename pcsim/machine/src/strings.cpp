// Text forms of the value types.
#include <cstdio>

#include "pcsim/run_result.h"
#include "pcsim/types.h"

namespace pcsim {

std::string toString(FarPtr p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X:%04X", p.segment, p.offset);
    return buf;
}

std::string toString(const Registers& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "EAX=%08X EBX=%08X ECX=%08X EDX=%08X ESI=%08X EDI=%08X EBP=%08X ESP=%08X "
                  "CS=%04X DS=%04X ES=%04X SS=%04X FS=%04X GS=%04X IP=%04X FLAGS=%04X",
                  r.eax, r.ebx, r.ecx, r.edx, r.esi, r.edi, r.ebp, r.esp, r.cs, r.ds, r.es, r.ss, r.fs, r.gs, r.ip,
                  r.flags);
    return buf;
}

std::string toString(Ending e) {
    switch (e) {
        case Ending::Exit:
            return "exit";
        case Ending::KeepResident:
            return "keep resident";
        case Ending::Terminate:
            return "terminate";
        case Ending::CtrlC:
            return "ended by Ctrl-C";
        case Ending::BudgetExhausted:
            return "budget exhausted";
        case Ending::WaitingForKey:
            return "waiting for a key";
        case Ending::Halted:
            return "halted";
        case Ending::Fault:
            return "fault";
        case Ending::LoadFailed:
            return "load failed";
    }
    return "?";
}

std::string RunResult::describe() const {
    char buf[160];
    switch (ending) {
        case Ending::Exit:
            std::snprintf(buf, sizeof buf, "exit, code %u", exitCode);
            return buf;
        case Ending::KeepResident:
            std::snprintf(buf, sizeof buf, "keep resident, %u paragraphs, code %u", residentParagraphs, exitCode);
            return buf;
        case Ending::Terminate:
            return via == TerminateVia::PspOffset0   ? "terminate (PSP:0000)"
                   : via == TerminateVia::Function00 ? "terminate (int 21h AH=00h)"
                                                     : "terminate (int 20h)";
        case Ending::Fault:
            std::snprintf(buf, sizeof buf, "fault, vector %02Xh at %s", faultVector, toString(stoppedAt).c_str());
            return error.empty() ? buf : buf + (": " + error);
        case Ending::LoadFailed:
            return "load failed: " + error;
        case Ending::BudgetExhausted:
        case Ending::WaitingForKey:
        case Ending::Halted:
        case Ending::CtrlC:
            return toString(ending) + " at " + toString(stoppedAt);
    }
    return "?";
}

}  // namespace pcsim

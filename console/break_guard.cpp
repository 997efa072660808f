// The break guards: while on, Ctrl-C (vector 23h) and Ctrl-Break (vector 1Bh)
// lead to BreakIgnore and the DOS BREAK state is off. BreakGuardOff puts the
// BREAK state and both vectors back as BreakGuardOn found them.
#include "console/break_guard.h"
#include "console/console.h"
#include "machine/machine.h"
#include "machine/program_segments.h"

u8 savedBreakState;
u8 guardsOn;

// Both vectors change between one cli and one sti; interrupts are enabled on
// return.
void BreakGuardOn()
{
    const u16 segment = ProgramSegment();
    DisableInterrupts();
    for (u16 i = 0; i < guardRecords.count && i < kGuardRecordCount; ++i) {
        VectorRecord& record = guardRecords.records[i];
        record.busy = 0;
        record.previousHandler = GetVector(record.vectorNumber);
        SetVector(record.vectorNumber, FarPointer{record.handlerEntry, segment});
    }
    EnableInterrupts();
    savedBreakState = GetBreakState();
    SetBreakState(0);
    guardsOn = kFlagOn;
}

// Does nothing until BreakGuardOn has run; guardsOn stays set, so a second
// call would put back the same values again. Interrupts are enabled on return.
void BreakGuardOff()
{
    if (guardsOn != kFlagOn) {
        return;
    }
    SetBreakState(savedBreakState);
    DisableInterrupts();
    for (u16 i = 0; i < guardRecords.count && i < kGuardRecordCount; ++i) {
        const VectorRecord& record = guardRecords.records[i];
        SetVector(record.vectorNumber, record.previousHandler);
    }
    EnableInterrupts();
}

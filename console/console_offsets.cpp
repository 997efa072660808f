// Emits the console's layouts that its assembly lays out (the notice line
// under the banner, the break guards' records) as NASM constants, the way
// resident/asm_offsets.cpp does for the resident block: the build compiles
// this file to assembly and turns every "->NAME value" line into
// "NAME equ value" in console_offsets.inc. It is not part of any program.
#include "console/break_guard.h"
#include "console/notice_line.h"

// The value is widened first: a byte of FFh would be printed as -1.
#define DEFINE(name, value) asm volatile("\n.ascii \"->" #name " %c0\"\n" : : "i"(static_cast<u32>(value)))

void EmitConsoleOffsets()
{
    DEFINE(NOTICE_LINE_BYTES, kNoticeLineBytes);
    DEFINE(GUARD_RECORD_COUNT, kGuardRecordCount);
    DEFINE(CTRL_BREAK_VECTOR, kCtrlBreakVector);
    DEFINE(CTRL_C_VECTOR, kCtrlCVector);
    DEFINE(GR_count, __builtin_offsetof(GuardRecords, count));
    DEFINE(GR_records, __builtin_offsetof(GuardRecords, records));
    DEFINE(GR_size, sizeof(GuardRecords));
}

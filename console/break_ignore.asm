; BreakIgnore and the break guards' vector records.
;
; BreakIgnore sits on vectors 1Bh (BIOS Ctrl-Break) and 23h (DOS Ctrl-C)
; while the guards are on. It is entered by an interrupt and returns from it
; at once: no register, flag or memory byte changes. DOS goes on with the
; interrupted service after an IRET from 23h, and the BIOS does not pass a
; Ctrl-Break on.

cpu 8086
bits 16

%include "asm_offsets.inc"
%include "console_offsets.inc"
%include "resident/vector_record.inc"

global BreakIgnore, guardRecords

section .text.break_ignore progbits alloc exec nowrite align=1

BreakIgnore:
    iret

section .data.guard_records progbits alloc noexec write align=2

; previousHandler of each is set by BreakGuardOn.
guardRecords:
    dw GUARD_RECORD_COUNT       ; count
.records:
    vector_record CTRL_BREAK_VECTOR, BreakIgnore
    vector_record CTRL_C_VECTOR, BreakIgnore
%if (.records - guardRecords) != GR_records || ($ - guardRecords) != GR_size
    %error "guardRecords does not match GuardRecords in break_guard.h"
%endif

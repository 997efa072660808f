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

global BreakIgnore, guardRecords

section .text.break_ignore progbits alloc exec nowrite align=1

BreakIgnore:
    iret

section .data.guard_records progbits alloc noexec write align=2

; One VectorRecord: vector number, busy, previous handler, handler entry.
%macro guard_record 1
.record_%1:
    db %1                       ; vectorNumber
    db 0                        ; busy
    dw 0, 0                     ; previousHandler offset, segment (set by BreakGuardOn)
    dw BreakIgnore              ; handlerEntry
%if ($ - .record_%1) != VR_size || VR_handlerEntry != 6 || VR_previousOffset != 2
    %error "guard record does not match the VectorRecord layout"
%endif
%endmacro

guardRecords:
    dw 2                        ; count
    guard_record 1Bh
    guard_record 23h

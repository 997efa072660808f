; MouseGate: on the mouse driver interrupt 33h (record 3), installed with /M.
; Until removal is requested every call returns at once with every register
; and the caller's flags as they were: the driver is never reached, and a
; reset (AX = 0000h) comes back with AX = 0000h, "no driver". Once removal is
; requested every call goes on to record 3's previous handler with the frame
; and the registers untouched; the test of removeRequested may change the
; live arithmetic flags, the caller gets its flags back from the frame.
;
; When the mouse vector was empty at installation, the installer puts
; BareReturn into record 3's previousHandler, so an open gate never jumps to
; 0000:0000.
;
; Exactly 14 bytes, the first of the paragraph behind the 200h-byte segment.

cpu 8086
bits 16

%include "asm_offsets.inc"

global MouseGate

section .resident.mousegate progbits alloc exec write align=1

MouseGate:
    cmp byte [cs:RB_removeRequested], FLAG_ON
    je .open
    iret
.open:
    jmp far [cs:RB_mouseRecord + VR_previousOffset]

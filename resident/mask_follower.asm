; MaskFollower: on the timer tick, vector 08h (record 0). After the previous
; timer handler has run, it makes the hardware line's mask bit equal to the
; software line's, so that mask changes the software makes from the
; foreground reach the device's line within one tick.
;
; Entry: through vector 08h, interrupts disabled, the interrupted program's
;   registers and stack. It never enables interrupts and sends no EOI of its
;   own: the previous timer handler acknowledges the tick.
; Exit: every register of the interrupted program as it was; IRET restores
;   its flags.
; Stack: the interrupt frame, then three words for the previous handler's
;   frame (flags, far return address), or AX and one near return address.

cpu 8086
bits 16

%include "asm_offsets.inc"
%include "resident/controller.inc"

extern WriteMaskRegisters

global MaskFollower

TIMER_BUSY equ RB_timerRecord + VR_busy

section .resident.text progbits alloc exec write align=1

MaskFollower:
    pushf                               ; a simulated interrupt to the previous handler
    cli
    call far [cs:RB_timerRecord + VR_previousOffset]

    cmp byte [cs:RB_passThrough], FLAG_ON
    je .return
    cmp byte [cs:TIMER_BUSY], 0
    jne .return
    dec byte [cs:TIMER_BUSY]            ; busy: 00h becomes FFh

    push ax
    ReadMasksPrimaryFirst SecondaryMaskReadOnTick
    ; The two bits agree (both set or both clear): nothing to write. Both
    ; lines open falls straight through.
    test ax, [cs:RB_softwareBit]
    jnz .softwareLineMasked
    test ax, [cs:RB_hardwareBit]
    jnz .follow                         ; open software line, masked device line
.bitsAgree:
    pop ax
    inc byte [cs:TIMER_BUSY]            ; idle again
.return:
    iret

.softwareLineMasked:
    test ax, [cs:RB_hardwareBit]
    jnz .bitsAgree
.follow:
    ; The bits disagree, so the follow rule flips hardwareBit.
    xor ax, [cs:RB_hardwareBit]
    call WriteMaskRegisters
    jmp .bitsAgree

; The MSP430 status register as translated code reads it ("mov r2, r7",
; "bic r2, r12"): C in bit 0, Z in bit 1, N in bit 2, V in bit 8, built from
; FLAGS. GIE (bit 3) reads as 0.
;
; msp_status:              the 8086 carry stands for C (after ADD, shifts)
; msp_status_from_borrow:  the 8086 carry is a borrow, C its inverse (after SUB, CMP)
; Out: AX = the status word. Every other register and FLAGS are unchanged.

cpu 8086
bits 16

global msp_status, msp_status_from_borrow

section .text.msp_status progbits alloc exec nowrite align=1

msp_status_from_borrow:
    pushf
    cmc
    call msp_status
    popf
    ret

msp_status:
    pushf
    push bx
    pushf
    pop bx
    xor ax, ax
    test bl, 01h                ; CF
    jz .zero
    or al, 01h
.zero:
    test bl, 40h                ; ZF
    jz .negative
    or al, 02h
.negative:
    test bl, 80h                ; SF
    jz .overflow
    or al, 04h
.overflow:
    test bh, 08h                ; OF
    jz .done
    or ah, 01h
.done:
    pop bx
    popf
    ret

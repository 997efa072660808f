; Shifts by a variable count for translated code, under the MSP430 EABI
; names clang calls: the value in r12 (DX) or r12:r13 (DX:CX, DX the low
; word), the count in r13 (CX) or r14. Like any call, these may change AX,
; BX, CX, DX, r11, r14, r15 and FLAGS; nothing else.

cpu 8086
bits 16

%include "msp430_registers.inc"

global __mspabi_slli, __mspabi_srli, __mspabi_srai
global __mspabi_slll, __mspabi_srll, __mspabi_sral

section .text.mspabi_shift progbits alloc exec nowrite align=1

__mspabi_slli:
    shl dx, cl
    ret

__mspabi_srli:
    shr dx, cl
    ret

__mspabi_srai:
    sar dx, cl
    ret

%macro shift_32 2                       ; the low word's step, the high word's
    mov bx, cx
    mov cx, MSP_R14
    jcxz %%done
%%step:
    %1
    %2
    loop %%step
%%done:
    mov cx, bx
    ret
%endmacro

__mspabi_slll:
    shift_32 {shl dx, 1}, {rcl bx, 1}

__mspabi_srll:
    shift_32 {shr bx, 1}, {rcr dx, 1}

__mspabi_sral:
    shift_32 {sar bx, 1}, {rcr dx, 1}

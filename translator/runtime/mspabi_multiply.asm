; Multiplication for translated code, under the MSP430 EABI names clang
; calls. Arguments and results in the MSP430 registers (msp430_registers.inc):
; r12 = DX, r13 = CX, r14 and r15 in the register file. Like any call, these
; may change AX, BX, CX, DX, r11, r14, r15 and FLAGS; nothing else.

cpu 8086
bits 16

%include "msp430_registers.inc"

global __mspabi_mpyi, __mspabi_mpyl

section .text.mspabi_multiply progbits alloc exec nowrite align=1

; r12 = r12 * r13, the low 16 bits.
__mspabi_mpyi:
    mov ax, dx
    mul cx
    mov dx, ax
    ret

; r12:r13 = r12:r13 * r14:r15, the low 32 bits (r12 and r14 the low words).
__mspabi_mpyl:
    mov bx, dx                  ; a, low word
    mov ax, cx
    mul MSP_R14                 ; a high * b low
    mov cx, ax
    mov ax, bx
    mul MSP_R15                 ; a low * b high
    add cx, ax
    mov ax, bx
    mul MSP_R14                 ; a low * b low
    add cx, dx
    mov dx, ax
    ret

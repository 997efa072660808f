; The translator test's .COM program. It runs one case of kFunctionCases on
; the inputs appended to its image and writes each 32-bit result to
; standard output, low word first. Around every call, the registers the
; MSP430 convention keeps (r4-r10) hold marks that must survive: a case
; that loses one ends with exit code 1.
;
; Appended at __image_end: u16 case index, u16 count, then count records of
; four u16 inputs (r12, r13, r14, r15).

cpu 8086
bits 16

%include "msp430_registers.inc"

extern kFunctionCases, __image_end

global CaseRunner

FUNCTION_CASE_BYTES equ 4               ; { const char* name; CaseFunction run; }
RUN_OFFSET equ 2

section .text.entry progbits alloc exec nowrite align=1

CaseRunner:
    cld
    mov si, __image_end
    lodsw
    mov bx, ax
    shl bx, 1
    shl bx, 1
    mov ax, [kFunctionCases + bx + RUN_OFFSET]
    mov [function], ax
    lodsw
    mov [remaining], ax
    mov [cursor], si

next_input:
    cmp word [remaining], 0
    je all_done
    mov si, [cursor]
    lodsw
    mov dx, ax
    lodsw
    mov cx, ax
    lodsw
    mov MSP_R14, ax
    lodsw
    mov MSP_R15, ax
    mov [cursor], si

    mov MSP_R4, 4444h
    mov MSP_R5, 5555h
    mov MSP_R6, 6666h
    mov MSP_R7, 7777h
    mov bp, 8888h
    mov di, 9999h
    mov si, 0AAAAh
    call [function]
    cmp MSP_R4, 4444h
    jne lost_register
    cmp MSP_R5, 5555h
    jne lost_register
    cmp MSP_R6, 6666h
    jne lost_register
    cmp MSP_R7, 7777h
    jne lost_register
    cmp bp, 8888h
    jne lost_register
    cmp di, 9999h
    jne lost_register
    cmp si, 0AAAAh
    jne lost_register

    mov [result], dx
    mov [result + 2], cx
    mov ah, 40h
    mov bx, 1
    mov cx, 4
    mov dx, result
    int 21h
    dec word [remaining]
    jmp next_input

all_done:
    mov ax, 4C00h
    int 21h

lost_register:
    mov ax, 4C01h
    int 21h

section .bss.case_runner nobits alloc noexec write align=2

function: resw 1
remaining: resw 1
cursor: resw 1
result: resw 2

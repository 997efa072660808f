; Bytes and words in other segments for the translated C++, through ES,
; which is the program's own segment again on return. Called under the
; MSP430 convention (machine.h): segment in DX, offset in CX, a value in
; r14; the result in DX. AX, BX, CX, DX and FLAGS may change, nothing else.

cpu 8086
bits 16

%include "msp430_registers.inc"

global FarReadByte, FarReadWord, FarWriteByte

section .text.machine_far_memory progbits alloc exec nowrite align=1

FarReadByte:
    push es
    mov es, dx
    mov bx, cx
    mov dl, [es:bx]
    mov dh, 0
    pop es
    ret

FarReadWord:
    push es
    mov es, dx
    mov bx, cx
    mov dx, [es:bx]
    pop es
    ret

FarWriteByte:
    mov al, byte [msp_r14]
    push es
    mov es, dx
    mov bx, cx
    mov [es:bx], al
    pop es
    ret

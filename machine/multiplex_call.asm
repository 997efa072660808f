; The glove box around interrupt 2Fh. Another program's multiplex handler may
; change any register, DS and ES included; this routine loads the caller's
; registers, issues the interrupt, stores every register the handler left,
; and gives the translated code back its own segments, direction flag and
; the registers the MSP430 convention keeps (SI, DI, BP; r4-r7 live in our
; own memory, which the handler has no business with).
;
; void MultiplexCallRegisters(MultiplexRegisters* registers)   (DX = registers)

cpu 8086
bits 16

%include "asm_offsets.inc"

global MultiplexCallRegisters

section .text progbits alloc exec nowrite align=1

MultiplexCallRegisters:
    push bp
    push si
    push di
    push ds
    push es
    push dx                                 ; the argument, kept for after the call

    mov bx, dx
    mov ax, [bx + MR_ax]
    mov cx, [bx + MR_cx]
    mov dx, [bx + MR_dx]
    mov si, [bx + MR_si]
    mov di, [bx + MR_di]
    mov bp, [bx + MR_bp]
    mov bx, [bx + MR_bx]
    int 2Fh

    push ds                                 ; the handler's DS and BX, until there is room
    push bx
    mov bx, ss                              ; our own segment again
    mov ds, bx
    mov bx, sp
    mov bx, [bx + 4]                        ; the argument
    mov [bx + MR_ax], ax
    mov [bx + MR_cx], cx
    mov [bx + MR_dx], dx
    mov [bx + MR_si], si
    mov [bx + MR_di], di
    mov [bx + MR_bp], bp
    mov [bx + MR_es], es
    pop ax
    mov [bx + MR_bx], ax
    pop ax
    mov [bx + MR_ds], ax

    pop dx
    pop es
    pop ds
    pop di
    pop si
    pop bp
    cld
    ret

; Division for translated code, under the MSP430 EABI names clang calls.
; Arguments and results in the MSP430 registers (msp430_registers.inc):
; r12 = DX, r13 = CX, r14 and r15 in the register file. Like any call, these
; may change AX, BX, CX, DX, r11, r14, r15 and FLAGS; nothing else. Quotients
; truncate toward zero and remainders take the dividend's sign, as in C++; a
; zero divisor (undefined in C++) raises the 8086's divide error in the
; 16-bit forms.

cpu 8086
bits 16

%include "msp430_registers.inc"

global __mspabi_divu, __mspabi_remu, __mspabi_divi, __mspabi_remi
global __mspabi_divul, __mspabi_remul, __mspabi_divli, __mspabi_remli

section .text.mspabi_divide progbits alloc exec nowrite align=1

; r12 = r12 / r13, unsigned.
__mspabi_divu:
    mov ax, dx
    xor dx, dx
    div cx
    mov dx, ax
    ret

; r12 = r12 % r13, unsigned.
__mspabi_remu:
    mov ax, dx
    xor dx, dx
    div cx
    ret

; r12 = r12 / r13, signed. The magnitudes are divided unsigned: the 8086's
; IDIV raises a divide error for a quotient of -32768 (-32768 / 1), which
; the 286 and later give.
__mspabi_divi:
    mov bx, dx
    xor bx, cx                          ; BX bit 15: the quotient's sign
    call divide_magnitudes
    test bx, bx
    jns .positive
    neg ax
.positive:
    mov dx, ax
    ret

; r12 = r12 % r13, signed: the remainder takes the dividend's sign.
__mspabi_remi:
    mov bx, dx                          ; BX bit 15: the dividend's sign
    call divide_magnitudes
    test bx, bx
    jns .positive
    neg dx
.positive:
    ret

; In: DX = dividend, CX = divisor, both signed.
; Out: AX = |DX| / |CX|, DX = |DX| % |CX|, unsigned; CX = |CX|.
divide_magnitudes:
    mov ax, dx
    test ax, ax
    jns .dividend
    neg ax
.dividend:
    test cx, cx
    jns .divisor
    neg cx
.divisor:
    xor dx, dx
    div cx
    ret

; r12:r13 = r12:r13 / r14:r15, unsigned.
__mspabi_divul:
    push si
    push di
    call unsigned_divide_32
    pop di
    pop si
    ret

; r12:r13 = r12:r13 % r14:r15, unsigned.
__mspabi_remul:
    push si
    push di
    call unsigned_divide_32
    mov dx, si
    mov cx, di
    pop di
    pop si
    ret

; r12:r13 = r12:r13 / r14:r15, signed.
__mspabi_divli:
    push si
    push di
    mov ax, cx
    xor ax, MSP_R15             ; the quotient's sign, in bit 15
    push ax
    call absolute_operands
    call unsigned_divide_32
    jmp signed_result

; r12:r13 = r12:r13 % r14:r15, signed.
__mspabi_remli:
    push si
    push di
    push cx                     ; the remainder's sign is the dividend's
    call absolute_operands
    call unsigned_divide_32
    mov dx, si
    mov cx, di
    ; on into signed_result

; The end of both signed forms: r12:r13 takes the sign in bit 15 of the word
; on the stack, then DI and SI come back and the call returns.
signed_result:
    pop ax
    test ax, ax
    jns .done
    call negate_r12_r13
.done:
    pop di
    pop si
    ret

; r12:r13 and r14:r15 replaced by their absolute values.
absolute_operands:
    test cx, cx
    jns .divisor
    call negate_r12_r13
.divisor:
    test MSP_R15, 8000h
    jz .done
    not MSP_R15
    neg MSP_R14
    sbb MSP_R15, -1
.done:
    ret

; r12:r13 = -r12:r13.
negate_r12_r13:
    neg cx
    neg dx
    sbb cx, 0
    ret

; Shift and subtract, one quotient bit a step.
; In: CX:DX the dividend (CX high), r15:r14 the divisor (r15 high).
; Out: CX:DX the quotient, DI:SI the remainder; AX and BX changed.
unsigned_divide_32:
    xor si, si
    xor di, di
    mov bx, 32
.step:
    shl dx, 1
    rcl cx, 1
    rcl si, 1
    rcl di, 1
    jc .subtract                ; the remainder outgrew 32 bits: it exceeds the divisor
    cmp di, MSP_R15
    jb .next
    ja .subtract
    cmp si, MSP_R14
    jb .next
.subtract:
    sub si, MSP_R14
    sbb di, MSP_R15
    or dl, 1
.next:
    dec bx
    jnz .step
    ret

; The BIOS functions the translated C++ calls. Called under the MSP430
; convention (machine.h): arguments in DX and CX, the result in DX. AX, BX,
; CX, DX and FLAGS may change, nothing else; ES is put back after the
; configuration call.

cpu 8086
bits 16

global SystemConfigurationCall, StoreKey, ReadKey, CheckKey

section .text.machine_bios_calls progbits alloc exec nowrite align=1

; Interrupt 15h, AH=C0h. In: DX = where the table's far pointer goes.
; Out: DH = AH as the BIOS left it, DL = 1 when it set the carry, else 0.
SystemConfigurationCall:
    push dx
    push es
    xor bx, bx
    mov ax, 0C000h
    int 15h
    mov cx, es
    pop es
    mov dl, 0
    adc dl, 0                           ; the carry
    mov dh, ah
    pop ax
    xchg ax, bx                         ; BX = where, AX = the table's offset
    mov [bx], ax
    mov [bx + 2], cx
    ret

; Interrupt 16h, AH=05h. In: DX = the key word.
StoreKey:
    mov cx, dx
    mov ah, 05h
    int 16h
    ret

; Interrupt 16h, AH=00h or 10h. In: DL = the function. Out: DX = the key word.
ReadKey:
    mov ah, dl
    int 16h
    mov dx, ax
    ret

; Interrupt 16h, AH=01h or 11h. In: DL = the function. Out: DX = 1 when a
; key waits.
CheckKey:
    mov ah, dl
    int 16h
    mov dx, 0
    jz .empty
    inc dx
.empty:
    ret

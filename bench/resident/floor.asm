; The floor of the redirection algorithm for one device interrupt on the
; common path (same controller, masks unchanged, IRQ 3 -> 4): the steps of
; RedirectHandler with nothing else, the slow paths out of line. The bench
; costs it as written, straight through; it is never run.

cpu 8086
bits 16

%include "asm_offsets.inc"

HARDWARE_BUSY equ RB_hardwareRecord + VR_busy

    pushf
    cmp byte [cs:RB_passThrough], 0FFh
    je outOfLine                        ; pass-through
    cmp byte [cs:HARDWARE_BUSY], 0
    jne outOfLine                       ; busy drop
    dec byte [cs:HARDWARE_BUSY]
    push ax
    jmp short $+2
    in al, 0A1h
    jmp short $+2
    mov ah, al
    in al, 21h
    jmp short $+2
    mov [cs:RB_maskSnapshot], ax
    pop ax
    popf
    int 0Ch                             ; IRQ 4's vector
    push ax
    jmp short $+2
    in al, 0A1h
    jmp short $+2
    mov ah, al
    in al, 21h
    jmp short $+2
    cmp ax, [cs:RB_maskSnapshot]
    jne outOfLine                       ; follow and write
    cmp byte [cs:RB_hardwareIrq], 8
    jae outOfLine                       ; secondary device: EOI decision
    pop ax
    inc byte [cs:HARDWARE_BUSY]
    iret
outOfLine:

; The IBM AT BIOS's handler of IRQ 9 (vector 71h), which sends a device on
; the secondary controller's line 9 to the software on IRQ 2's vector: the
; reference the bench prints beside Velotar's paths. Costed as written.

cpu 8086
bits 16

    push ax
    mov al, 20h
    out 0A0h, al
    pop ax
    int 0Ah
    iret

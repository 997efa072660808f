; The PCI BIOS's real-mode functions for the translated C++: the
; installation check (int 1Ah AX=B101h) and the configuration reads of a
; byte and a word (B108h, B109h), which need no 32-bit register. Called
; under the MSP430 convention (machine.h). The BIOS may change any register
; it does not return (PCI BIOS 2.1 and later return the protected-mode entry
; in EDI), so SI, DI, BP, DS and ES are saved around each call; AX, BX, CX,
; DX and FLAGS may change. Call only on a 386 or later: on older machines
; int 1Ah with AH of 80h and above means other things.

cpu 8086
bits 16

global PciBiosCall, PciReadConfigByte, PciReadConfigWord

section .text.machine_pci_bios progbits alloc exec nowrite align=1

; In: DX = where the answer goes (machine.h's PciBiosAnswer: AL, AH, DX,
; CL, the carry).
PciBiosCall:
    push si
    push di
    push bp
    push ds
    push es
    push dx
    mov ax, 0B101h
    xor di, di
    int 1Ah
    pushf
    pop bp                              ; the flags as the BIOS left them
    mov si, dx                          ; EDX's low word
    pop bx                              ; where the answer goes
    pop es
    pop ds
    mov [bx], ax
    mov [bx + 2], si
    mov [bx + 4], cl
    mov ax, bp
    and al, 1                           ; the carry
    mov [bx + 5], al
    pop bp
    pop di
    pop si
    ret

; In: DX = bus in the high byte, device << 3 | function in the low byte,
; CX = the register's offset. Out: DX = the byte (in DL) or word read,
; CX = AH as the BIOS left it, plus 100h when it set the carry: 0 is
; success.
PciReadConfigByte:
    mov ax, 0B108h
    jmp short pci_read

PciReadConfigWord:
    mov ax, 0B109h

pci_read:
    push si
    push di
    push bp
    push ds
    push es
    mov bx, dx
    mov di, cx
    int 1Ah
    pop es                              ; POP and MOV leave the carry alone
    pop ds
    pop bp
    pop di
    pop si
    mov dx, cx
    mov cl, ah
    mov ch, 0
    jnc .done
    mov ch, 1
.done:
    ret

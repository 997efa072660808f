; The processor's own operations for the translated C++: interrupts on and
; off, the I/O delay, port access, the processor class. Called under the
; MSP430 convention (machine.h): arguments in DX and CX, the result in DX;
; AX, BX, CX, DX and FLAGS may change, nothing else.

cpu 8086
bits 16

global DisableInterrupts, EnableInterrupts, IoDelay, ReadPort, WritePort, ProcessorIs286OrLater
global ProcessorIs386OrLater

section .text.machine_processor progbits alloc exec nowrite align=1

DisableInterrupts:
    cli
    ret

EnableInterrupts:
    sti
    ret

; A short jump to the next instruction.
IoDelay:
    jmp short .next
.next:
    ret

; In: DX = port. Out: DX = the byte read.
ReadPort:
    in al, dx
    mov dl, al
    mov dh, 0
    ret

; In: DX = port, CL = value.
WritePort:
    mov al, cl
    out dx, al
    ret

; In: AX = a FLAGS image. Out: AX = FLAGS as POPF of that image left
; them; FLAGS are put back as found. CX changes.
TryFlags:
    pushf
    pop cx                              ; the flags as found
    push ax
    popf
    pushf
    pop ax
    push cx
    popf
    ret

; Out: DX = 1 on a 286 or later, 0 on an 8086, 8088, 80186 or V20. The
; older processors keep FLAGS bits 12-15 set whatever POPF writes.
ProcessorIs286OrLater:
    pushf
    pop ax
    and ax, 0FFFh
    call TryFlags
    xor dx, dx
    and ax, 0F000h
    cmp ax, 0F000h
    je .older
    inc dx
.older:
    ret

; Out: DX = 1 on a 386 or later, else 0. A 286 in real mode keeps FLAGS
; bits 12-14 (IOPL, NT) clear whatever POPF writes; a 386 takes them.
ProcessorIs386OrLater:
    call ProcessorIs286OrLater
    test dx, dx
    jz .older
    pushf
    pop ax
    or ax, 7000h
    call TryFlags
    xor dx, dx
    test ax, 7000h
    jz .older
    inc dx
.older:
    ret

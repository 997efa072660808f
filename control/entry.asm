; The program entry: the first code DOS runs.
;
; DOS enters with DS = ES = the program segment prefix, CS:IP and SS:SP from
; the EXE header (CS = SS = the image segment, SP at the top of the stack
; area that the linker script puts above .bss; DOS gives the program nothing
; beyond it). This stub
; is 8086 code up to the processor check, so an 8086 or 286 gets a clear
; message instead of an invalid-opcode crash. The DOS version is asked and
; tested here, once for the whole run: start-up uses DOS 2 functions that
; DOS 1 lacks, and under DOS 1 every refusal ends through the int 20h at
; PSP:0000, as DOS 1 has no exit codes. Only then does the stub prepare what
; the compiled C++ assumes (DS = ES = SS, a zeroed .bss, ESP's high word
; clear, the direction flag clear) and enter it.

cpu 8086
bits 16

; Exit code of a refused processor (DOS 2.0 and later).
EXIT_PROCESSOR_TOO_OLD equ 4

extern ProgramEntry, pspSegment, fatalMessageOldDos
extern __bss_start, __bss_end

global VelotarEntry

section .text.entry progbits alloc exec nowrite align=1

VelotarEntry:
    mov bp, es                          ; the program segment prefix, kept in BP (DOS preserves it)
    push cs
    pop ds

    mov ah, 30h                         ; DOS version: AL = major, 00h under DOS 1
    int 21h
    cmp al, 2
    sbb si, si                          ; SI = FFFFh under DOS 1, 0000h from DOS 2 on (DOS preserves it)

    ; An 8086 keeps FLAGS bits 12-15 set; a 286 in real mode keeps bits 12-14
    ; clear. Only a 386 or later stores what is written to bits 12-14.
    pushf
    pop cx                              ; the flags as found, put back on every path
    mov ax, cx
    and ax, 0FFFh
    push ax
    popf
    pushf
    pop ax
    and ax, 0F000h
    cmp ax, 0F000h
    je processor_too_old
    mov ax, cx
    or ax, 7000h
    push ax
    popf
    pushf
    pop ax
    push cx
    popf
    test ax, 7000h
    jz processor_too_old

    test si, si
    jnz dos_too_old
    jmp enter_program

processor_too_old:
    push cx
    popf
    mov dx, processorMessage
    mov ah, 09h
    int 21h
    test si, si
    jnz terminate_via_psp
    mov ax, 4C00h | EXIT_PROCESSOR_TOO_OLD
    int 21h

dos_too_old:
    mov dx, fatalMessageOldDos
    mov ah, 09h
    int 21h
terminate_via_psp:                      ; DOS 1 ends a program through the int 20h at PSP:0000
    push bp
    xor ax, ax
    push ax
    retf

cpu 386
enter_program:
    mov ax, cs                          ; DS = ES = SS = the image segment
    mov ds, ax
    mov es, ax
    cli
    mov ss, ax
    movzx esp, sp
    sti
    cld
    mov di, __bss_start                 ; DOS does not clear the minimum allocation
    mov cx, __bss_end
    sub cx, di
    xor al, al
    rep stosb
    mov [pspSegment], bp
    xor ebp, ebp
    call dword ProgramEntry             ; a 32-bit near call, as compiled code expects
    ; ProgramEntry never returns.
    hlt

section .rodata progbits alloc noexec nowrite align=1
processorMessage:
    db 13, 10, "Velotar needs an 80386 or later processor.", 13, 10, "$"

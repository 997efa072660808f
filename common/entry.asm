; The entry of both programs, VELOTAR and VELOCTL: the first code DOS runs.
; Each program defines what it calls and prints (ProgramEntry, pspSegment,
; fatalMessageOldDos; see program_entry.h).
;
; DOS enters with DS = ES = the program segment prefix, CS:IP and SS:SP from
; the EXE header (CS = SS = the image segment, SP at the top of the stack
; area that the linker script puts above .bss; DOS gives the program nothing
; beyond it). The whole program is 8086 code, so it runs on any IBM PC
; compatible. The DOS version is asked and tested here, once for the whole
; run: start-up uses DOS 2 functions that DOS 1 lacks, and under DOS 1 the
; refusal ends through the int 20h at PSP:0000, as DOS 1 has no exit codes.
; Only then does the stub prepare what the translated C++ assumes (DS = ES =
; SS, a zeroed .bss, the direction flag clear) and enter it.

cpu 8086
bits 16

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
    jb dos_too_old

    mov ax, cs                          ; DS = ES = SS = the image segment
    mov es, ax
    cli
    mov ss, ax
    sti
    cld
    mov di, __bss_start                 ; DOS does not clear the minimum allocation
    mov cx, __bss_end
    sub cx, di
    xor al, al
    rep stosb
    mov [pspSegment], bp
    call ProgramEntry
    ; ProgramEntry never returns.
    hlt

dos_too_old:                            ; DOS 1 ends a program through the int 20h at PSP:0000
    mov dx, fatalMessageOldDos
    mov ah, 09h
    int 21h
    push bp
    xor ax, ax
    push ax
    retf

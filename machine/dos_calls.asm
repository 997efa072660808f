; The DOS functions the translated C++ calls, each one interrupt 21h. Called
; under the MSP430 convention (machine.h): arguments in DX, CX and r14, the
; result in DX (and CX). AX, BX, CX, DX and FLAGS may change, nothing else:
; DOS keeps SI, DI, BP, DS and ES for these functions, and a routine that
; loads DS or ES for a call puts it back.

cpu 8086
bits 16

%include "msp430_registers.inc"

global PrintString, WriteHandle, DeviceInformationCall, CloseHandle, SetVectorTo, DosCallForEsBx, GetDosVersion, KeepResident
global GetBreakState, SetBreakState, FreeMemory, ExitProgram

section .text.machine_dos_calls progbits alloc exec nowrite align=1

; In: DX = the text, closed by "$".
PrintString:
    mov ah, 09h
    int 21h
    ret

; In: DX = handle, CX = bytes, r14 = count.
WriteHandle:
    mov bx, dx
    mov dx, cx
    mov cx, MSP_R14
    mov ah, 40h
    int 21h
    ret

; In: DX = handle. Out: DX = the device information word, CX = 1 when DOS
; set the carry, else 0.
DeviceInformationCall:
    mov bx, dx
    mov ax, 4400h
    int 21h
    sbb cx, cx                          ; the carry: 0000h or FFFFh
    neg cx
    ret

; In: DX = handle.
CloseHandle:
    mov bx, dx
    mov ah, 3Eh
    int 21h
    ret

; In: DL = vector, CX = offset, r14 = segment.
SetVectorTo:
    mov al, dl
    mov ah, 25h
    mov dx, cx
    mov bx, MSP_R14
    push ds
    mov ds, bx
    int 21h
    pop ds
    ret

; In: DX = AX for the call. Out: DX = BX, CX = ES as DOS left them.
DosCallForEsBx:
    mov ax, dx
    push es
    int 21h
    mov dx, bx
    mov cx, es
    pop es
    ret

; Out: DX = the major version.
GetDosVersion:
    mov ax, 3000h
    int 21h
    mov dl, al
    mov dh, 0
    ret

; In: DX = paragraphs, CL = exit code. Does not return.
KeepResident:
    mov al, cl
    mov ah, 31h
    int 21h
    hlt

; Out: DX = the BREAK state.
GetBreakState:
    mov ax, 3300h
    int 21h
    mov dh, 0
    ret

; In: DL = the BREAK state.
SetBreakState:
    mov ax, 3301h
    int 21h
    ret

; In: DX = the block's segment. Out: DX = 1 when DOS set the carry (the
; block was not released, AX its error code), else 0.
FreeMemory:
    push es
    mov es, dx
    mov ah, 49h
    int 21h
    pop es
    sbb dx, dx                          ; the carry: 0000h or FFFFh
    neg dx
    ret

; In: DL = exit code. Does not return.
ExitProgram:
    mov al, dl
    mov ah, 4Ch
    int 21h
    hlt

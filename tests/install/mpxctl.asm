; MPXCTL.COM: another program that talks to an installed Velotar through the
; multiplex interrupt, the way third-party software would.
;
;   MPXCTL Q   QueryStatus (02h): prints "id Q al bl dh dl"
;   MPXCTL S   Suspend (04h):     prints "id S al"
;   MPXCTL R   Resume (03h):      prints "id R al"
;   MPXCTL M   mouse reset (int 33h, AX = 0000h): prints "M ah al"
;
; Every number is two hexadecimal digits, the line ends in CR LF. The copy is
; found by InstallCheck (00h) on C0h-FFh answering AL = FFh with "Velotar "
; at ES:DI. Exit code 0; 1 when no copy answers (and "none" is printed);
; 2 for an unknown letter.

cpu 8086
bits 16
org 100h

start:
    mov si, 81h
skip_blanks:
    lodsb
    cmp al, ' '
    je skip_blanks
    and al, 0DFh                ; upper case
    mov [letter], al
    cmp al, 'M'
    je mouse_reset

    call find_velotar
    jnz found
    mov dx, none_text
    mov ah, 09h
    int 21h
    mov ax, 4C01h
    int 21h

found:
    mov bl, al
    push cs
    pop es
    mov [identifier], bl
    mov al, bl
    call print_byte
    mov al, [letter]
    cmp al, 'Q'
    je query
    cmp al, 'S'
    je suspend
    cmp al, 'R'
    je resume
    mov ax, 4C02h
    int 21h

query:
    call print_letter
    mov ah, [identifier]
    mov al, 02h
    int 2Fh
    push dx
    push bx
    call print_hex              ; AL
    pop bx
    mov al, bl
    call print_hex              ; BL: passThrough
    pop dx
    push dx
    mov al, dh
    call print_hex              ; DH: hardwareIrq
    pop dx
    mov al, dl
    call print_hex              ; DL: softwareIrq
    jmp finish

suspend:
    mov byte [function], 04h
    jmp switch_state
resume:
    mov byte [function], 03h
switch_state:
    call print_letter
    mov ah, [identifier]
    mov al, [function]
    int 2Fh
    call print_hex              ; AL, unchanged by the copy

finish:
    mov dx, line_end
    mov ah, 09h
    int 21h
    mov ax, 4C00h
    int 21h

mouse_reset:
    mov dl, 'M'
    mov ah, 02h
    int 21h
    xor ax, ax
    int 33h
    push ax
    mov al, ah
    call print_hex
    pop ax
    call print_hex
    jmp finish

; Prints " " and the letter.
print_letter:
    mov dl, ' '
    mov ah, 02h
    int 21h
    mov dl, [letter]
    mov ah, 02h
    int 21h
    ret

; Prints " " and AL as two hexadecimal digits.
print_hex:
    push ax
    mov dl, ' '
    mov ah, 02h
    int 21h
    pop ax
; Prints AL as two hexadecimal digits.
print_byte:
    push ax
    mov cl, 4
    shr al, cl
    call print_digit
    pop ax
    and al, 0Fh
    call print_digit
    ret

print_digit:
    add al, '0'
    cmp al, '9'
    jbe .digit
    add al, 'A' - '9' - 1
.digit:
    mov dl, al
    mov ah, 02h
    int 21h
    ret

%include "find_velotar.inc"

none_text db "none", 13, 10, "$"
line_end db 13, 10, "$"
letter db 0
identifier db 0
function db 0

; A start-up comparable to a small DOS utility's: 26 line feeds, a banner
; built byte by byte in a buffer and written, a scan of the environment,
; a few vector reads and sets, then keep resident.
org 100h
    mov cx, 26
.lf:
    push cx
    mov ah, 40h
    mov bx, 1
    mov cx, 1
    mov dx, lf
    int 21h
    pop cx
    loop .lf
    mov si, 40
.banner:
    mov di, buffer
    mov cx, 78
    mov al, 0CDh
.fill:
    mov [di], al
    inc di
    loop .fill
    mov word [di], 0A0Dh
    mov ah, 40h
    mov bx, 1
    mov cx, 80
    mov dx, buffer
    int 21h
    dec si
    jnz .banner
    mov es, [2Ch]
    xor di, di
    xor al, al
    mov cx, 8000h
    repne scasb
    mov si, 08h
.vectors:
    mov ax, si
    mov ah, 35h
    int 21h
    inc si
    cmp si, 30h
    jne .vectors
    mov ax, 3100h
    mov dx, 31h
    int 21h
lf db 10
buffer times 80 db 0

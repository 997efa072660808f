; MultiplexService: on the DOS multiplex interrupt 2Fh (record 2), the
; resident copy's control interface; and BareReturn, the do-nothing handler
; that the installer puts on an empty multiplex vector.
;
; Entry: INT 2Fh, AH = multiplex identifier, AL = function; interrupts
;   disabled by the INT (unless a handler that chained here enabled them).
; A call for another identifier, or any call once removal has been
;   requested, goes on to record 2's previous handler with the frame, every
;   register and the flags of entry untouched. Calls for this copy's
;   identifier are answered here and return by IRET, so the caller gets its
;   own flags back:
;
;   AL = 00h InstallCheck   AL = FFh, ES:DI = the block (DI = 0000h).
;   AL = 01h RemoveRequest  removeRequested, then passThrough set to FFh; waits
;                           until both redirection handlers are idle; AL = FFh,
;                           AH = mouseGateHooked, BX = residentPsp,
;                           CX = uartPort, DH = savedIer, DL = savedMcr,
;                           DS:DI = the first VectorRecord. ES, SI, BP kept.
;   AL = 02h QueryStatus    AL = FFh, BL = passThrough, DL = softwareIrq,
;                           DH = hardwareIrq.
;   AL = 03h Resume         passThrough = 00h.
;   AL = 04h Suspend        passThrough = FFh.
;   AL = 05h-FFh            nothing.
;   Registers not named are returned unchanged.
; Stack: the interrupt frame and one word (the flags of entry, dropped
;   before any function runs).

cpu 8086
bits 16

%include "asm_offsets.inc"

global MultiplexService, BareReturn

; QueryStatus and RemoveRequest load two neighbouring bytes with one word.
%if RB_hardwareIrq != RB_softwareIrq + 1
    %error "QueryStatus expects hardwareIrq right behind softwareIrq"
%endif
%if RB_savedMcr != RB_savedIer + 1
    %error "RemoveRequest expects savedMcr right behind savedIer"
%endif
; The dispatch tells the first four functions apart by two compares: they
; must be 00h and the three numbers after it, in this order.
%if MULTIPLEX_INSTALL_CHECK != 0 || MULTIPLEX_REMOVE_REQUEST != MULTIPLEX_INSTALL_CHECK + 1
    %error "the dispatch expects InstallCheck as 00h and RemoveRequest right after it"
%endif
%if MULTIPLEX_QUERY_STATUS != MULTIPLEX_REMOVE_REQUEST + 1 || MULTIPLEX_RESUME != MULTIPLEX_QUERY_STATUS + 1
    %error "the dispatch expects QueryStatus and Resume right after RemoveRequest"
%endif

section .resident.text progbits alloc exec write align=1

MultiplexService:
    pushf                               ; the flags of entry, for the chain
    cmp ah, [cs:RB_multiplexId]
    jne MultiplexChain
    cmp byte [cs:RB_removeRequested], FLAG_ON
    je MultiplexChain
    popf

    cmp al, MULTIPLEX_REMOVE_REQUEST
    jb InstallCheck
    je RemoveRequest
    cmp al, MULTIPLEX_RESUME
    jb QueryStatus
    je Resume
    cmp al, MULTIPLEX_SUSPEND
    je Suspend
BareReturn:                             ; functions 05h-FFh, and the stand-in for an empty vector
    iret

MultiplexChain:
    popf
    jmp far [cs:RB_multiplexRecord + VR_previousOffset]

InstallCheck:
    mov al, MULTIPLEX_ANSWERED
    push cs
    pop es
    xor di, di                          ; the signature opens the block
    iret

RemoveRequest:
    mov byte [cs:RB_removeRequested], FLAG_ON
    mov byte [cs:RB_passThrough], FLAG_ON
    ; Both redirection handlers test passThrough before busy, so neither
    ; enters its busy section again; wait until neither is inside one. The
    ; interrupt flag is left as the call found it.
.wait:
    mov al, [cs:RB_timerRecord + VR_busy]
    or al, [cs:RB_hardwareRecord + VR_busy]
    jnz .wait

    mov al, MULTIPLEX_ANSWERED
    mov ah, [cs:RB_mouseGateHooked]
    mov bx, [cs:RB_residentPsp]
    mov cx, [cs:RB_uartPort]
    mov dx, [cs:RB_savedIer]
    xchg dl, dh                         ; DH = savedIer, DL = savedMcr
    push cs
    pop ds
    mov di, RB_vectors
    iret

QueryStatus:
    mov al, MULTIPLEX_ANSWERED
    mov bl, [cs:RB_passThrough]
    mov dx, [cs:RB_softwareIrq]         ; DL = softwareIrq, DH = hardwareIrq
    iret

Resume:
    mov byte [cs:RB_passThrough], FLAG_OFF
    iret

Suspend:
    mov byte [cs:RB_passThrough], FLAG_ON
    iret

; RedirectHandler: on the hardware IRQ's vector (record 1). Each interrupt
; from the device invokes whatever routine is on the software IRQ's vector
; now, makes the hardware line's mask follow the software line's when the
; routine changed the masks, and acknowledges both controllers when the
; device is on the secondary and the software's line on the primary.
;
; Entry: through the vector (or chained to from a handler hooked later),
;   interrupts disabled, DS/ES/SS:SP those of the interrupted program. The
;   block is reached through CS (it lies at offset 0 of this segment).
; Exit, every path: every register of the interrupted program as it was;
;   the flags as the interrupted program had them (IRET, or the previous
;   handler's IRET on the pass-through path).
; Interrupts: this handler never enables them. A device interrupt that
;   arrives before the return waits in the controller and is taken right
;   after the IRET, through this handler again; only one that arrives while
;   the software's routine runs with interrupts enabled finds the handler
;   busy.
; Stack: the interrupt frame, then at most three words of this handler (the
;   entry flags, AX and one near return address); nothing of its own while
;   the software's routine runs, so the routine finds the INT's frame right
;   on top of the device's.

cpu 8086
bits 16

%include "asm_offsets.inc"
%include "resident/controller.inc"

extern WriteMaskRegisters, AcknowledgeHardwareLine

global RedirectHandler, softwareVector, EndDeviceInterrupt

HARDWARE_BUSY equ RB_hardwareRecord + VR_busy

section .resident.text progbits alloc exec write align=1

; The common path (masks unchanged, the device on the primary) runs
; straight through; every other case leaves it by a jump and comes back.
RedirectHandler:
    pushf                               ; the flags of entry, for the chain and the routine
    cmp byte [cs:RB_passThrough], FLAG_ON
    je RedirectPassThrough
    cmp byte [cs:HARDWARE_BUSY], 0
    jne RedirectBusy
    dec byte [cs:HARDWARE_BUSY]         ; busy: 00h becomes FFh

    push ax
    ReadMasksSecondaryFirst SecondaryMaskReadBefore
    mov [cs:RB_maskSnapshot], ax
    pop ax

    ; The software's routine, looked up in the vector table now, runs as if
    ; its own line had interrupted: every register and flag as the
    ; interrupted program left them, interrupts disabled. Its IRET comes back
    ; here with interrupts disabled again.
    popf
    db 0CDh                             ; INT imm8
softwareVector:
    db 0                                ; the software IRQ's vector, written by the installer

    push ax
    ReadMasksSecondaryFirst SecondaryMaskReadAfter
    cmp ax, [cs:RB_maskSnapshot]
    jne RedirectFollow                  ; the routine changed the masks
RedirectAcknowledge:
    ; A device on the primary never needs an EOI from here: either the
    ; software's line is on the primary too, or its routine acknowledged
    ; both controllers.
    cmp byte [cs:RB_hardwareIrq], FIRST_SECONDARY_IRQ
    jae RedirectSecondaryDevice
RedirectDone:
    pop ax
    inc byte [cs:HARDWARE_BUSY]         ; idle again
    iret

RedirectFollow:
    ; The follow rule: hardwareBit becomes a copy of softwareBit. Both
    ; registers are written, whichever bits changed.
    or ax, [cs:RB_hardwareBit]
    test ax, [cs:RB_softwareBit]
    jnz .softwareLineMasked
    xor ax, [cs:RB_hardwareBit]         ; the software line is open: open ours
.softwareLineMasked:
    ; Interrupts are disabled here after the routine's IRET. The CLI keeps
    ; the write and everything after it closed even for a routine that came
    ; back with them enabled (RETF 2 after an STI, say): a device interrupt
    ; taken before the return would find the handler busy and be dropped.
    cli
    call WriteMaskRegisters
    jmp RedirectAcknowledge

RedirectSecondaryDevice:
    ; Device on the secondary, software's line on the primary: the routine
    ; acknowledged only the primary, so both controllers get an EOI here.
    test byte [cs:RB_softwareIrq], FIRST_SECONDARY_IRQ
    jnz RedirectDone                    ; both on the secondary
    cli                                 ; as on the follow path: closed up to the return
    call AcknowledgeHardwareLine        ; a secondary line: A0h, then 20h
    jmp RedirectDone

RedirectPassThrough:
    ; Suspended: the previous handler serves the interrupt as if this one
    ; were not installed, with the frame, the registers and the flags of entry.
    popf
    jmp far [cs:RB_hardwareRecord + VR_previousOffset]

RedirectBusy:
    ; The handler is inside its own busy section further down the stack. The
    ; interrupt is dropped, but still ended on its own controller, so that the
    ; line and the lines below it are not blocked for good.
    popf
EndDeviceInterrupt:
    ; Also the stand-in previous handler of a hardware vector that was empty
    ; at installation: the pass-through path jumps here with only the
    ; interrupt frame on the stack, and the interrupt ends on the device
    ; line's own controller instead of at 0000h:0000h.
    push ax
    call AcknowledgeHardwareLine
    pop ax
    iret

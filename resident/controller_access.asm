; The interrupt controllers' slow paths as the resident handlers share
; them: the mask write and the end-of-interrupt commands, so that each
; sequence exists once in the resident region. The mask reads, on every
; handler's fast path, are expanded in place (controller.inc).
;
; Every routine here is a near call from a handler, entered with interrupts
; disabled, and changes only the registers it names.

cpu 8086
bits 16

%include "asm_offsets.inc"
%include "resident/controller.inc"

global WriteMaskRegisters, SendEndOfInterrupt, AcknowledgeHardwareLine, SecondaryMaskWrite

section .resident.text progbits alloc exec write align=1

; WriteMaskRegisters: the low byte to port 21h, then the high byte to A1h.
;   in:  AX = mask word; interrupts disabled.
;   out: AL = AH. Nothing else changed.
WriteMaskRegisters:
    IoDelay
    out PRIMARY_MASK, al
    IoDelay
    mov al, ah
SecondaryMaskWrite:                     ; two NOPs on a machine with one controller
    out SECONDARY_MASK, al
    IoDelay
    ret

; AcknowledgeHardwareLine: a non-specific EOI to the controller of
; hardwareIrq only: to A0h and then to 20h for a secondary line, to 20h for a
; primary line. This is how a device interrupt that finds RedirectHandler
; busy is ended: the controller has put it in service, and without the
; command the line and every line below it would stay blocked.
;   in:  interrupts disabled.
;   out: AL = 20h; arithmetic flags changed.
AcknowledgeHardwareLine:
    mov al, NONSPECIFIC_EOI
    cmp byte [cs:RB_hardwareIrq], FIRST_SECONDARY_IRQ
    jb AcknowledgePrimary
    ; fall through: a secondary line is acknowledged on both controllers

; SendEndOfInterrupt: the non-specific EOI to port A0h, then to port 20h.
;   in:  AL = 20h; interrupts disabled.
;   out: nothing changed.
SendEndOfInterrupt:
    IoDelay
    out SECONDARY_COMMAND, al
AcknowledgePrimary:
    IoDelay
    out PRIMARY_COMMAND, al
    IoDelay
    ret

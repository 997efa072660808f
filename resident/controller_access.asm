; The interrupt controllers as the resident handlers see them: the two mask
; registers as one mask word, the follow rule, and the end-of-interrupt
; commands. Shared by RedirectHandler and MaskFollower so that each sequence
; exists once in the resident region.
;
; The mask word: AL (low byte) the primary's mask register, port 21h; AH
; (high byte) the secondary's, port A1h. A set bit masks its line.
;
; Every routine here is a near call from a handler, entered with interrupts
; disabled, and changes only the registers it names.

cpu 8086
bits 16

%include "asm_offsets.inc"
%include "resident/io_delay.inc"

PRIMARY_COMMAND     equ 20h
PRIMARY_MASK        equ 21h
SECONDARY_COMMAND   equ 0A0h
SECONDARY_MASK      equ 0A1h
NONSPECIFIC_EOI     equ 20h

global ReadMasksSecondaryFirst, ReadMasksPrimaryFirst, WriteMaskRegisters, ApplyFollowRule
global SendEndOfInterrupt, AcknowledgeHardwareLine

section .resident.text progbits alloc exec write align=1

; ReadMasksSecondaryFirst: port A1h, then port 21h.
;   out: AX = mask word. Nothing else changed.
ReadMasksSecondaryFirst:
    IoDelay
    in al, SECONDARY_MASK
    IoDelay
    mov ah, al
    in al, PRIMARY_MASK
    IoDelay
    ret

; ReadMasksPrimaryFirst: port 21h, then port A1h.
;   out: AX = mask word. Nothing else changed.
ReadMasksPrimaryFirst:
    IoDelay
    in al, PRIMARY_MASK
    IoDelay
    mov ah, al
    in al, SECONDARY_MASK
    IoDelay
    xchg al, ah
    ret

; WriteMaskRegisters: the low byte to port 21h, then the high byte to A1h.
;   in:  AX = mask word; interrupts disabled.
;   out: AL = AH. Nothing else changed.
WriteMaskRegisters:
    IoDelay
    out PRIMARY_MASK, al
    IoDelay
    mov al, ah
    out SECONDARY_MASK, al
    IoDelay
    ret

; ApplyFollowRule: hardwareBit becomes a copy of softwareBit; every other
; bit stays as it is.
;   in:  AX = mask word.
;   out: AX = the followed mask word; arithmetic flags changed.
ApplyFollowRule:
    or ax, [cs:RB_hardwareBit]
    test ax, [cs:RB_softwareBit]
    jnz .softwareLineMasked
    xor ax, [cs:RB_hardwareBit]         ; the software line is open: open ours
.softwareLineMasked:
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
    cmp byte [cs:RB_hardwareIrq], 8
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

; The ResidentBlock as the program is loaded: the signature, zeroed fields and
; the four vector records with their fixed vector numbers and handler entries.
; The field offsets come from asm_offsets.inc (generated from
; resident_block.h); every field is placed at its offset and checked, so the
; C++ and assembly views cannot drift apart.

cpu 8086
bits 16

%include "asm_offsets.inc"
%include "resident/vector_record.inc"
%include "resident/signature.inc"

extern MaskFollower, RedirectHandler, MultiplexService, MouseGate

global residentBlock, velotarSignature

section .resident.block progbits alloc noexec write align=1

; Pads up to a field's offset and stops the build if data already passed it.
%macro at_field 1
    %if ($ - residentBlock) > %1
        %error "ResidentBlock data overruns a field offset"
    %endif
    times %1 - ($ - residentBlock) db 0
%endmacro

; Stops the build unless the data so far ends exactly at a field's offset.
%macro expect_field 1
    %if ($ - residentBlock) != %1
        %error "ResidentBlock data is not at a field offset"
    %endif
%endmacro

residentBlock:
velotarSignature:                           ; the block opens with the signature
    velotar_signature

    at_field RB_vectors
    expect_field RB_timerRecord
    vector_record TIMER_VECTOR, MaskFollower
    expect_field RB_hardwareRecord
    vector_record 00h, RedirectHandler      ; vector set by the installer
    expect_field RB_multiplexRecord
    vector_record MULTIPLEX_VECTOR, MultiplexService
    expect_field RB_mouseRecord
    vector_record MOUSE_VECTOR, MouseGate   ; hooked with /M
%if ($ - residentBlock) != RB_mouseGateHooked
    %error "the vector records do not end where mouseGateHooked begins"
%endif

    at_field RB_size

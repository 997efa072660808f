; VELOCTL's copy of the signature an installed copy of Velotar answers
; InstallCheck with; the identifier search compares against it.

bits 16

%include "asm_offsets.inc"
%include "resident/signature.inc"

global velotarSignature

section .rodata.signature progbits alloc noexec nowrite align=1

velotarSignature:
    velotar_signature

; noticeLine: the 84 bytes written under the banner box. The notice itself
; lives only in resident/notice.txt, which the resident signature includes
; as well, so the two can never differ; its length is NOTICE_LENGTH, from
; resident_block.h, and the line's NOTICE_LINE_BYTES, from notice_line.h.

bits 16

%include "asm_offsets.inc"
%include "console_offsets.inc"

global noticeLine

section .rodata progbits alloc noexec nowrite align=1

noticeLine:
    db 13, 10
.notice:
    incbin "resident/notice.txt"
%if ($ - .notice) != NOTICE_LENGTH
    %error "resident/notice.txt must hold exactly NOTICE_LENGTH bytes and no line end"
%endif
    db 13, 10, 13, 10
%if ($ - noticeLine) != NOTICE_LINE_BYTES
    %error "noticeLine must be NOTICE_LINE_BYTES long: CR LF, the notice, CR LF CR LF"
%endif

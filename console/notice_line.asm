; noticeLine: the 84 bytes written under the banner box. The notice itself
; lives only in resident/notice.txt, which the resident signature includes
; as well, so the two can never differ.

bits 16

global noticeLine

NOTICE_BYTES equ 78
NOTICE_LINE_BYTES equ 2 + NOTICE_BYTES + 4

section .rodata progbits alloc noexec nowrite align=1

noticeLine:
    db 13, 10
.notice:
    incbin "resident/notice.txt"
%if ($ - .notice) != NOTICE_BYTES
    %error "resident/notice.txt must hold exactly 78 bytes and no line end"
%endif
    db 13, 10, 13, 10
%if ($ - noticeLine) != NOTICE_LINE_BYTES
    %error "noticeLine must be 84 bytes"
%endif

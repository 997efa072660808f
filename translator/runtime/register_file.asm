; The MSP430 registers that have no 8086 register of their own (see
; msp430_registers.inc): words of memory, cleared with the rest of .bss.

cpu 8086
bits 16

global msp_r4, msp_r5, msp_r6, msp_r7, msp_r11, msp_r14, msp_r15

section .bss.msp_register_file nobits alloc noexec write align=2

msp_r4:  resw 1
msp_r5:  resw 1
msp_r6:  resw 1
msp_r7:  resw 1
msp_r11: resw 1
msp_r14: resw 1
msp_r15: resw 1

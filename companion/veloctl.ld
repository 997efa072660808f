/*
 * VELOCTL.EXE: the body both programs share (cmake/dos_program.ld: the MZ
 * header, the sections, the stack and the checks), with no resident part.
 * Image offsets:
 *
 *   0000h  the entry stub (shared with VELOTAR.EXE), code, read-only data,
 *          data, then .bss (PROGRAM_START)
 *   then   the stack, STACK_BYTES, SS:SP = image segment:its top
 *
 * The allocation asks for .bss and the stack only, so the program runs in
 * whatever memory is left.
 */
PROGRAM_START = 0;
STACK_BYTES = DEFINED(STACK_BYTES) ? STACK_BYTES : 0x1000;

INCLUDE dos_program.ld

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
 *
 * STACK_BYTES follows VELOTAR's rule: the deepest stack use measured over
 * every command, with and without an installed copy (about 290 bytes, /SB),
 * plus 512 bytes for the hardware interrupt handlers of DOS and other
 * programs that run on this stack, rounded up to 1 KiB
 * (tests/companion/stack_depth_test.cpp checks that the depth plus the
 * margin still fits).
 */
PROGRAM_START = 0;
STACK_BYTES = DEFINED(STACK_BYTES) ? STACK_BYTES : 0x400;

INCLUDE dos_program.ld

/*
 * VELOTAR.EXE: the resident region below the transient half, on the body
 * both programs share (cmake/dos_program.ld: the MZ header, the transient
 * sections, the stack and the checks). Image offsets:
 *
 *   0000h  ResidentBlock (signature first), then the resident handlers
 *   0200h  MouseGate, at most 14 bytes
 *   0210h  transient code, read-only data, data, then .bss (PROGRAM_START)
 *   then   the stack, STACK_BYTES, SS:SP = image segment:its top
 *
 * The resident region is the PSP and the first 210h bytes of the image: 31h
 * paragraphs.
 *
 * STACK_BYTES is the deepest stack use measured over the system tests (about
 * 130 bytes, /D), plus 512 bytes for the hardware interrupt handlers of DOS and
 * other programs that run on this stack, rounded up to 1 KiB
 * (tests/install/stack_depth_test.cpp checks that the depth plus the margin
 * still fits). The layout tests override it with --defsym
 * to show that a stack which does not fit is refused.
 *
 * The region's sizes and offsets come from resident/resident_block.h through
 * layout.ld, which the build generates: RESIDENT_SEGMENT_BYTES,
 * MOUSE_GATE_OFFSET, MOUSE_GATE_MAX_BYTES, TRANSIENT_START.
 */
INCLUDE layout.ld

PROGRAM_START = TRANSIENT_START;
STACK_BYTES = DEFINED(STACK_BYTES) ? STACK_BYTES : 0x400;

SECTIONS
{
    .resident 0 : AT(MZ_HEADER_BYTES)
    {
        KEEP(*(.resident.block))
        KEEP(*(.resident.text))
        __resident_end = .;
    }

    .mousegate MOUSE_GATE_OFFSET : AT(MZ_HEADER_BYTES + MOUSE_GATE_OFFSET)
    {
        __mouse_gate_start = .;
        KEEP(*(.resident.mousegate))
        __mouse_gate_end = .;
    }
}

INCLUDE dos_program.ld

ASSERT(ADDR(.resident) == 0 && residentBlock == 0, "the ResidentBlock must lie at image offset 0")
ASSERT(__resident_end <= RESIDENT_SEGMENT_BYTES, "the resident block and handlers outgrow their segment (RESIDENT_SEGMENT_BYTES)")
ASSERT(MouseGate == MOUSE_GATE_OFFSET, "MouseGate must lie at MOUSE_GATE_OFFSET")
ASSERT(__mouse_gate_end - __mouse_gate_start <= MOUSE_GATE_MAX_BYTES, "MouseGate is longer than MOUSE_GATE_MAX_BYTES")

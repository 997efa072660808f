/*
 * VELOTAR.EXE: an MZ executable with one segment and no relocations.
 *
 * The file is a 32-byte MZ header followed by the image. DOS loads the image
 * at PSP+10h; CS, DS, ES and SS all hold that segment, so image offset =
 * segment offset:
 *
 *   0000h  ResidentBlock (signature first), then the resident handlers
 *   0200h  MouseGate, at most 14 bytes
 *   0210h  transient code, read-only data, data, then .bss
 *   then   the stack, STACK_BYTES, SS:SP = image segment:its top
 *
 * The minimum and maximum allocation are what lies behind the loaded image up
 * to the top of the stack, so DOS gives the program exactly what it needs and
 * no more: a small upper memory block can hold it. The resident region is the
 * PSP and the first 210h bytes of the image: 31h paragraphs.
 *
 * STACK_BYTES is the deepest stack use measured over the system tests (about
 * 200 bytes), plus 512 bytes for the hardware interrupt handlers of DOS and
 * other programs that run on this stack, rounded up to 1 KiB
 * (tests/install/stack_depth_test.cpp checks that the depth plus the margin
 * still fits). The layout tests override it with --defsym
 * to show that a stack which does not fit is refused.
 *
 * The region's sizes and offsets come from resident/resident_block.h through
 * layout.ld, which the build generates: RESIDENT_SEGMENT_BYTES,
 * MOUSE_GATE_OFFSET, MOUSE_GATE_MAX_BYTES, TRANSIENT_START.
 */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(VelotarEntry)

INCLUDE layout.ld

MZ_HEADER_BYTES = 32;
STACK_BYTES = DEFINED(STACK_BYTES) ? STACK_BYTES : 0x400;
SEGMENT_BYTES = 0x10000;

SECTIONS
{
    INCLUDE mz_header.ld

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

    .text TRANSIENT_START : AT(MZ_HEADER_BYTES + TRANSIENT_START)
    {
        KEEP(*(.text.entry))
        *(.text .text.*)
    }

    .rodata : AT(MZ_HEADER_BYTES + ADDR(.rodata))
    {
        *(.rodata .rodata.*)
    }

    .data : AT(MZ_HEADER_BYTES + ADDR(.data))
    {
        *(.data .data.*)
        __image_end = .;
    }

    .bss (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }

    .stack ALIGN(__bss_end, 2) (NOLOAD) :
    {
        __stack_bottom = .;
        . += STACK_BYTES;
        __stack_top = .;
    }

    .init_array (NOLOAD) :
    {
        KEEP(*(.init_array .init_array.* .ctors .ctors.* .preinit_array))
    }

    /DISCARD/ :
    {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.llvm_addrsig) *(.fini_array*) *(.dtors*)
    }
}

ASSERT(ADDR(.resident) == 0 && residentBlock == 0, "the ResidentBlock must lie at image offset 0")
ASSERT(__resident_end <= RESIDENT_SEGMENT_BYTES, "the resident block and handlers outgrow their segment (RESIDENT_SEGMENT_BYTES)")
ASSERT(MouseGate == MOUSE_GATE_OFFSET, "MouseGate must lie at MOUSE_GATE_OFFSET")
ASSERT(__mouse_gate_end - __mouse_gate_start <= MOUSE_GATE_MAX_BYTES, "MouseGate is longer than MOUSE_GATE_MAX_BYTES")
ASSERT(VelotarEntry == TRANSIENT_START, "the entry stub must open the transient area")
ASSERT(SIZEOF(.init_array) == 0, "global constructors are not allowed in the transient half")
ASSERT(__stack_top <= SEGMENT_BYTES - 2, "image, .bss and stack exceed the 64 KiB segment")
ASSERT(__stack_top % 2 == 0, "the top of the stack must be word-aligned")

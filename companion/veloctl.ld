/*
 * VELOCTL.EXE: an MZ executable with one segment and no relocations, laid
 * out as VELOTAR.EXE is but without a resident part. DOS loads the image at
 * PSP+10h; CS, DS, ES and SS all hold that segment:
 *
 *   0000h  the entry stub (shared with VELOTAR.EXE), code, read-only data,
 *          data, then .bss
 *   top    the stack, STACK_BYTES above .bss
 *
 * The linker writes the header itself (cmake/mz_header.ld, shared with
 * cmake/velotar.ld); the allocation asks for .bss and the stack only, so
 * the program runs in whatever memory is left.
 */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(VelotarEntry)

MZ_HEADER_BYTES = 32;
STACK_BYTES = 0x1000;

SECTIONS
{
    INCLUDE mz_header.ld

    .text 0 : AT(MZ_HEADER_BYTES)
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

ASSERT(VelotarEntry == 0, "the entry stub must open the image")
ASSERT(SIZEOF(.init_array) == 0, "global constructors are not allowed in VELOCTL")
ASSERT(__stack_top <= 0xFFF0, "image, .bss and stack exceed the 64 KiB segment")

/*
 * VELOCTL.EXE: an MZ executable with one segment and no relocations, laid
 * out as VELOTAR.EXE is but without a resident part. DOS loads the image at
 * PSP+10h; CS, DS, ES and SS all hold that segment:
 *
 *   0000h  the entry stub (shared with VELOTAR.EXE), code, read-only data,
 *          data, then .bss
 *   top    the stack, STACK_BYTES above .bss
 *
 * The header is written by the linker itself, as in cmake/velotar.ld; the
 * allocation asks for .bss and the stack only, so the program runs in
 * whatever memory is left.
 */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(VelotarEntry)

MZ_HEADER_BYTES = 32;
STACK_BYTES = 0x1000;

SECTIONS
{
    .mzheader 0xF0000 : AT(0)
    {
        SHORT(0x5A4D)                                           /* "MZ" */
        SHORT((MZ_HEADER_BYTES + __image_end) % 512)            /* bytes in the last page */
        SHORT((MZ_HEADER_BYTES + __image_end + 511) / 512)      /* 512-byte pages */
        SHORT(0)                                                /* relocations */
        SHORT(MZ_HEADER_BYTES / 16)                             /* header paragraphs */
        SHORT(ALLOCATION_PARAGRAPHS)                            /* minimum allocation */
        SHORT(ALLOCATION_PARAGRAPHS)                            /* maximum allocation */
        SHORT(0)                                                /* SS, relative */
        SHORT(STACK_TOP)                                        /* SP */
        SHORT(0)                                                /* checksum */
        SHORT(VelotarEntry)                                     /* IP */
        SHORT(0)                                                /* CS, relative */
        SHORT(0x1C)                                             /* relocation table offset */
        SHORT(0)                                                /* overlay */
        . = MZ_HEADER_BYTES;
    }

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

    .init_array (NOLOAD) :
    {
        KEEP(*(.init_array .init_array.* .ctors .ctors.* .preinit_array))
    }

    /DISCARD/ :
    {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.llvm_addrsig) *(.fini_array*) *(.dtors*)
    }
}

STACK_TOP = ALIGN(__bss_end, 16) + STACK_BYTES;
/* .bss and the stack, beyond the load image; also the most DOS gives. */
ALLOCATION_PARAGRAPHS = (STACK_TOP - __image_end + 15) / 16;

ASSERT(VelotarEntry == 0, "the entry stub must open the image")
ASSERT(SIZEOF(.init_array) == 0, "global constructors are not allowed in VELOCTL")
ASSERT(STACK_TOP <= 0xFFF0, "image, .bss and stack exceed the 64 KiB segment")

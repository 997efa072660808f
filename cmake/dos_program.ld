/*
 * What VELOTAR.EXE and VELOCTL.EXE have in common: an MZ executable with one
 * segment and no relocations, whose header the link writes itself. Each
 * program's own script (cmake/velotar.ld, companion/veloctl.ld) defines
 * PROGRAM_START and STACK_BYTES, lays out what lies below PROGRAM_START in
 * a SECTIONS command of its own, and includes this body. DOS loads the image
 * at PSP+10h; CS, DS, ES and SS all hold that segment, so image offset =
 * segment offset:
 *
 *   PROGRAM_START  the entry stub, code, read-only data, data, then .bss
 *   then           the stack, STACK_BYTES, SS:SP = image segment:its top
 *
 * The header: 32 bytes, no relocations, CS:IP = image segment:VelotarEntry,
 * SS:SP = image segment:__stack_top, and a minimum and maximum allocation
 * that end with the paragraph holding the top of the stack, so that DOS
 * gives the program what it needs and no more (a small upper memory block
 * can hold it).
 *
 * The link writes ELF, so that --gc-sections can drop what nothing calls;
 * the build turns it into the flat file with objcopy -O binary.
 */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(VelotarEntry)

MZ_HEADER_BYTES = 32;
SEGMENT_BYTES = 0x10000;

SECTIONS
{
    .mzheader 0xF0000 : AT(0)
    {
        SHORT(0x5A4D)                                           /* "MZ" */
        SHORT((MZ_HEADER_BYTES + __image_end) % 512)            /* bytes in the last page */
        SHORT((MZ_HEADER_BYTES + __image_end + 511) / 512)      /* 512-byte pages */
        SHORT(0)                                                /* relocations */
        SHORT(MZ_HEADER_BYTES / 16)                             /* header paragraphs */
        SHORT((__stack_top + 15) / 16 - (__image_end + 15) / 16)  /* minimum allocation */
        SHORT((__stack_top + 15) / 16 - (__image_end + 15) / 16)  /* maximum allocation */
        SHORT(0)                                                /* SS, relative */
        SHORT(__stack_top)                                      /* SP */
        SHORT(0)                                                /* checksum */
        SHORT(VelotarEntry)                                     /* IP */
        SHORT(0)                                                /* CS, relative */
        SHORT(0x1C)                                             /* relocation table offset */
        SHORT(0)                                                /* overlay */
        . = MZ_HEADER_BYTES;
    }

    .text PROGRAM_START : AT(MZ_HEADER_BYTES + PROGRAM_START)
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

ASSERT(VelotarEntry == PROGRAM_START, "the entry stub must open the program's code (PROGRAM_START)")
ASSERT(SIZEOF(.init_array) == 0, "global constructors are not allowed in the transient half")

/*
 * The top of the stack is the SP that DOS loads from the header, so it must
 * be a 16-bit value, and a word-aligned one: on the 8086 and the 286 every
 * push, pop, call and interrupt at an odd SP takes two bus cycles instead of
 * one. The highest such value is SEGMENT_BYTES - 2 (FFFEh), the bound here.
 * A bound of FFF0h (the last paragraph) is no safer: the allocation is
 * counted in paragraphs from the rounded-up top anyway, and FFFEh rounds up
 * to exactly the 64 KiB segment; it would only refuse 14 bytes that fit.
 */
ASSERT(__stack_top <= SEGMENT_BYTES - 2, "image, .bss and stack exceed the 64 KiB segment")
ASSERT(__stack_top % 2 == 0, "the top of the stack must be word-aligned")

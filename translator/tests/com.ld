/* The translator test's .COM program: one flat image from offset 100h,
 * .bss included as zeros so that the inputs appended to the file start at
 * __image_end. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(CaseRunner)

SECTIONS
{
    .image 0x100 :
    {
        KEEP(*(.text.entry))
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
        *(.bss .bss.* COMMON)
        . = ALIGN(2);
        SHORT(0)
        __image_end = .;
    }

    /DISCARD/ :
    {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.init_array*) *(.fini_array*)
    }
}

ASSERT(CaseRunner == 0x100, "the case runner must open the image")
ASSERT(__image_end < 0xC000, "the case program leaves no room for inputs and stack")

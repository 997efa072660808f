/*
 * The MZ header that VELOTAR.EXE's and VELOCTL.EXE's linker scripts write
 * themselves, included inside their SECTIONS: 32 bytes, no relocations,
 * CS:IP = image segment:VelotarEntry, SS:SP = image segment:__stack_top, and
 * a minimum and maximum allocation that end with the paragraph holding the
 * top of the stack, so that DOS gives the program what it needs and no
 * more. The including script defines MZ_HEADER_BYTES, __image_end (the end
 * of the load image) and __stack_top.
 */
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

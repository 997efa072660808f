// Who holds an interrupt handler's address, from the memory control block
// chain that int 21h function 52h leads to.
#pragma once

#include "machine/types.h"

enum class OwnerKind : u8 {
    kNone,     // 0000:0000, an empty vector
    kDos,      // the kernel's memory below the first block, a block of DOS's own, the HMA
    kFree,     // a free block
    kProgram,  // a block that belongs to a program (its PSP segment in psp)
    kRom,      // outside every block, at C000:0000 or above
    kUnknown,  // outside every block below C000:0000
};

struct HandlerOwner {
    OwnerKind kind;
    u16 psp;
};

HandlerOwner FindHandlerOwner(FarPointer handler);

// "VELOTAR" (the block's name field, DOS 4 and later), "PSP 0A2Ch" (DOS 2
// and 3, or no name), "free memory", "DOS", "ROM", "none" or "unknown".
void WriteHandlerOwner(const HandlerOwner& owner);

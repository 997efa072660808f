// The ROM at F000h: the BIOS and DOS entry points the vector table holds at
// power-on.
#pragma once

#include "pcsim/types.h"

namespace pcsim {

struct Core;

// Entry points and loop addresses inside the ROM.
struct RomPoints {
    FarPtr iretStub, idleLoop;
    FarPtr dosEntry, dosReturn, dosOutputLoop, dosInputLoop, dosBreak;
    FarPtr kbdReadWait;
    FarPtr terminateAddress;  // int 22h at power-on
    FarPtr shellStackTop;
    FarPtr dosCodeBegin, dosCodeEnd;  // DOS's code; the rest (but the idle loop, the shell's) is the BIOS's
};

// Writes the ROM's code, points the vector table at it, and puts the
// services of the core's devices behind its stubs.
RomPoints buildRom(Core& core);

}  // namespace pcsim

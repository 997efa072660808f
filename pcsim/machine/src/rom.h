// The ROM at F000h: the BIOS and DOS entry points the vector table holds at
// power-on.
#pragma once

#include "pcsim/config.h"
#include "pcsim/memory.h"
#include "pcsim/types.h"

namespace pcsim {

class Bios;
class Cpu;
class Dos;
class Keyboard;
class Mouse;
class RunControl;
class Traps;

// Entry points and loop addresses inside the ROM.
struct RomPoints {
    FarPtr iretStub, idleLoop;
    FarPtr dosEntry, dosReturn, dosOutputLoop, dosInputLoop, dosBreak;
    FarPtr kbdReadWait;
    FarPtr terminateAddress;  // int 22h at power-on
    FarPtr shellStackTop;
    FarPtr dosCodeBegin, dosCodeEnd;  // DOS's code; the rest (but the idle loop, the shell's) is the BIOS's
};

// What the ROM's code calls on.
struct RomServices {
    const MachineConfig& config;
    Memory& mem;
    Cpu& cpu;
    Traps& traps;
    RunControl& run;
    Keyboard& keyboard;
    Bios& bios;
    Mouse& mouse;
    Dos& dos;
};

// Writes the ROM's code, points the vector table at it, and puts the
// services behind its stubs.
RomPoints buildRom(const RomServices& services);

}  // namespace pcsim

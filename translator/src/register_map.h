// Where each MSP430 register lives on the 8086.  r1 is SP; r2 (the status
// register) is made from FLAGS when read; r8-r10 and r12-r13, the most used,
// sit in BP, DI, SI, DX and CX; the rest are words of memory.  AX and BX are
// the translation's scratch registers: every translated instruction may
// change them.
//
// The calling convention follows from it: arguments in r12-r15 (DX, CX, the
// words r14 and r15), results in r12 (DX) and r12:r13 (DX:CX); r4-r10 (the
// words r4-r7, BP, DI, SI) survive a call, AX, BX, CX, DX, r11, r14, r15 and
// FLAGS do not.
#pragma once

#include <string>

namespace translator {

struct RegisterHome {
    const char* word;  // an 8086 register, or a memory operand "[msp_rN]"
    const char* low;   // its low byte register, or nullptr (none, or memory)
    const char* high;  // its high byte register, or nullptr
    bool base;         // can address memory itself (BX, SI, DI, BP)
    bool memory;       // a word of the register file
    const char* cell;  // the register file's symbol for it ("msp_r4"), or nullptr
};

// r1 and r4-r15.  Throws std::out_of_range for r0, r2 and r3, which have no home.
const RegisterHome& HomeOf(int reg);

// The register file and the convention for NASM code that calls or is
// called by translated code: %define MSP_R12 dx, ..., and the file's symbols.
std::string RegistersInclude();

}  // namespace translator

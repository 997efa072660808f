// The default segment of a 32-bit [ebp+disp8] operand.  A memory operand
// whose base is EBP or ESP defaults to SS, like 16-bit [bp+disp].  libx86emu
// 3.5 gets every such form right but one: ModRM mod 01 with rm 101
// (a32 [ebp+disp8], no SIB byte), which it addresses through DS.  Before
// such an instruction runs without a segment prefix, DS's base is set to
// SS's; the hook before the next instruction puts it back.  The mod 10
// (disp32) and SIB forms, and mod 00 rm 101 (disp32 with no base, DS), are
// left to libx86emu.
#pragma once

#include <cstdint>

#include "cpu.h"
#include "pcsim/memory.h"

namespace pcsim {

class EbpSegment {
public:
    EbpSegment(Cpu& cpu, const Memory& mem) : cpu_(cpu), mem_(mem) {}

    // Before an instruction with a 67h prefix: `first` is its first prefix,
    // `opAt` its opcode.
    void lendSsIfNeeded(uint32_t first, uint32_t opAt);
    // Before the next instruction.
    void giveBack() {
        if (lent_.active) returnLentDs();
    }

private:
    void returnLentDs();

    Cpu& cpu_;
    const Memory& mem_;
    // DS as it was before an a32 [ebp+disp8] instruction ran with SS's base in it.
    struct LentDs {
        bool active = false;
        uint16_t selector = 0;
        uint32_t base = 0;
    } lent_;
};

}  // namespace pcsim

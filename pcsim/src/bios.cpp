// BIOS services other than the keyboard: the system configuration table
// (int 15h C0h), the time of day (int 1Ah) and teletype output (int 10h).
#include "core.h"

namespace pcsim {

void Core::int15Service() {
    auto& r = x();
    if (r.R_AH == 0xC0 && config.systemConfig.supported) {
        setSegment(R_ES_INDEX, layout::configTable.segment);
        r.R_BX = layout::configTable.offset;
        r.R_AH = 0;
        setFrameFlag(flag::CF, false);
        return;
    }
    r.R_AH = 0x86;
    setFrameFlag(flag::CF, true);
}

void Core::int1AService() {
    auto& r = x();
    if (r.R_AH != 0x00) return;
    uint32_t ticks = mem.dword(bda::base + bda::tickCount);
    r.R_CX = uint16_t(ticks >> 16);
    r.R_DX = uint16_t(ticks);
    r.R_AL = mem.byte(bda::base + bda::midnight);
    mem.setByte(bda::base + bda::midnight, 0);
}

// Only teletype output (AH=0Eh) does anything: the character goes to the
// console like DOS output.
void Core::int10Service() {
    if (x().R_AH == 0x0E) consoleByte(x().R_AL);
}

}  // namespace pcsim

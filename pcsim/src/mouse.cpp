// A mouse driver on int 33h: reset (AX=0) reports an installed driver;
// every call is counted.
#include "core.h"

namespace pcsim {

void Core::mouseService() {
    auto& r = x();
    ++mouseCalls;
    mouseAx.push_back(r.R_AX);
    if (r.R_AX == 0x0000) {
        r.R_AX = 0xFFFF;
        r.R_BX = config.mouseButtons;
    }
}

}  // namespace pcsim

// The int 33h driver.
#include "mouse.h"

namespace pcsim {

void Mouse::service() {
    auto& r = cpu_.x();
    callAx_.push_back(r.R_AX);
    if (r.R_AX == 0x0000) {
        r.R_AX = 0xFFFF;
        r.R_BX = buttons_;
    }
}

}  // namespace pcsim

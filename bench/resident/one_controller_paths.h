// The handler paths of a copy that VELOTAR.EXE itself installed on pcsim's
// XT board (one interrupt controller: the installer has rewritten the
// handlers' accesses to port A1h), as pcsim executed them.
#pragma once

#include "clock_cost.h"

namespace velotar::bench {

struct OneControllerPaths {
    Sequence masksUnchanged;  // IRQ 3 -> 4, the common path
    Sequence masksChanged;    // the routine masks IRQ 6
    Sequence tickAgree;       // MaskFollower, the two bits agreeing
    Sequence tickDiffer;      // MaskFollower, the bits disagreeing: it writes 21h
};

// Throws std::runtime_error when the installation or a measured call fails.
OneControllerPaths MeasureOneControllerPaths();

}  // namespace velotar::bench

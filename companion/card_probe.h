// Asking a Sound Blaster which IRQ line it raises.
#pragma once

#include "machine/types.h"

struct CardAnswer {
    bool dspAnswered;  // the reset gave AAh
    bool lineFound;    // a request rose on one line and fell when acknowledged
    u8 irq;
};

// Resets the DSP at base, has it raise its 8-bit interrupt (F2h) with every
// line but 0 and 1 masked and interrupts disabled, and watches the request
// registers. Every wait is bounded; on every way out base+Eh is read and the
// masks are put back.
CardAnswer AskCard(u16 base, bool twoControllers);

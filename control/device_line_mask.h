// The device line's bit in its controller's mask register: read at
// installation, put back at removal. Only that controller's register is
// touched, and only that one bit changes.
#pragma once

#include "machine/types.h"

// True when the line's mask bit is set now.
bool IsLineMasked(u8 irq);

// Sets or clears the line's mask bit, every other bit of the register as
// read. Call with interrupts disabled, so that nothing changes the register
// between the read and the write.
void SetLineMasked(u8 irq, bool masked);

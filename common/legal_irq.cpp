// The IRQ lines Velotar can take, by machine class.
#include "common/machine_class.h"

// One controller: IRQ 2 to 7. Two: 3-7, 9-12, 14 and 15 (0 and 1 are the
// timer and keyboard, 2 the cascade, 8 the clock, 13 the coprocessor).
bool IsLegalIrq(u16 irq)
{
    if (machineClass.twoControllers == kFlagOff) {
        return irq >= 2 && irq <= 7;
    }
    return (irq >= 3 && irq <= 7) || (irq >= 9 && irq <= 12) || irq == 14 || irq == 15;
}

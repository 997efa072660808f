#include "control/device_line_mask.h"

#include "machine/interrupt_controllers.h"

bool IsLineMasked(u8 irq)
{
    return (ReadPortAndDelay(MaskPortOfIrq(irq)) & MaskRegisterBitOfIrq(irq)) != 0;
}

void SetLineMasked(u8 irq, bool masked)
{
    const u16 port = MaskPortOfIrq(irq);
    const u8 bit = MaskRegisterBitOfIrq(irq);
    const u8 mask = ReadPortAndDelay(port);
    WritePortAndDelay(port, static_cast<u8>(masked ? mask | bit : mask & ~bit));
}

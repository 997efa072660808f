#include "control/device_line_mask.h"

#include "machine/machine.h"

bool IsLineMasked(u8 irq)
{
    const u8 mask = ReadPort(MaskPortOfIrq(irq));
    IoDelay();
    return (mask & MaskRegisterBitOfIrq(irq)) != 0;
}

void SetLineMasked(u8 irq, bool masked)
{
    const u16 port = MaskPortOfIrq(irq);
    const u8 bit = MaskRegisterBitOfIrq(irq);
    const u8 mask = ReadPort(port);
    IoDelay();
    WritePort(port, static_cast<u8>(masked ? mask | bit : mask & ~bit));
    IoDelay();
}

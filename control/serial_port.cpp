#include "control/serial_port.h"

#include "machine/machine.h"

SavedSerialRegisters SilenceSerialPort(u16 base)
{
    const u16 ier = static_cast<u16>(base + kInterruptEnableRegister);
    const u16 mcr = static_cast<u16>(base + kModemControlRegister);
    SavedSerialRegisters saved;
    saved.interruptEnable = ReadPortAndDelay(ier);
    WritePortAndDelay(ier, 0x00);
    saved.modemControl = ReadPortAndDelay(mcr);
    WritePortAndDelay(mcr, static_cast<u8>(saved.modemControl & ~kModemControlOut2));
    return saved;
}

void RestoreSerialPort(u16 base, SavedSerialRegisters saved)
{
    DisableInterrupts();
    WritePortAndDelay(static_cast<u16>(base + kInterruptEnableRegister), saved.interruptEnable);
    WritePortAndDelay(static_cast<u16>(base + kModemControlRegister), saved.modemControl);
    EnableInterrupts();
}

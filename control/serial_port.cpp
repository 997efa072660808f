#include "control/serial_port.h"

#include "machine/machine.h"

SavedSerialRegisters SilenceSerialPort(u16 base)
{
    const u16 ier = static_cast<u16>(base + kInterruptEnableRegister);
    const u16 mcr = static_cast<u16>(base + kModemControlRegister);
    SavedSerialRegisters saved;
    saved.interruptEnable = ReadPort(ier);
    IoDelay();
    WritePort(ier, 0x00);
    IoDelay();
    saved.modemControl = ReadPort(mcr);
    IoDelay();
    WritePort(mcr, static_cast<u8>(saved.modemControl & ~kModemControlOut2));
    IoDelay();
    return saved;
}

void RestoreSerialPort(u16 base, SavedSerialRegisters saved)
{
    DisableInterrupts();
    WritePort(static_cast<u16>(base + kInterruptEnableRegister), saved.interruptEnable);
    IoDelay();
    WritePort(static_cast<u16>(base + kModemControlRegister), saved.modemControl);
    IoDelay();
    EnableInterrupts();
}

// The rest of the copy's state, read from its ResidentBlock through the
// InstallCheck reply's ES:DI, and its memory block from the memory control
// block in front of its program segment prefix.
//
// Serial port silenced: COM1 (3F8h).
// Mouse driver's interface: closed.
// Memory: PSP D012h (in upper memory), 784 bytes.
// While suspended, the serial port stays silenced and the mouse interface closed.
#include "companion/companion.h"
#include "companion/output.h"
#include "machine/bios_data_area.h"
#include "machine/machine.h"
#include "machine/memory_control_block.h"
#include "resident/resident_block.h"

namespace {

constexpr u16 kUpperMemoryStart = 0xA000;

u8 BlockByte(const CopyStatus& copy, u16 field)
{
    return FarReadByte(copy.block.segment, static_cast<u16>(copy.block.offset + field));
}

u16 BlockWord(const CopyStatus& copy, u16 field)
{
    return FarReadWord(copy.block.segment, static_cast<u16>(copy.block.offset + field));
}

// "COM1 (3F8h)" for a port the BIOS lists, else "3E0h".
void WriteSerialPort(u16 port)
{
    const u8 com = BiosComNumber(port);
    if (com != 0) {
        WriteComPort(com, port);
        return;
    }
    WritePortAddress(port);
}

}  // namespace

void WriteCopyDetails(const CopyStatus& copy)
{
    const bool silenced = BlockByte(copy, __builtin_offsetof(ResidentBlock, portSilenced)) == kFlagOn;
    const u16 port = silenced ? BlockWord(copy, __builtin_offsetof(ResidentBlock, uartPort)) : 0;
    const bool mouseClosed = BlockByte(copy, __builtin_offsetof(ResidentBlock, mouseGateHooked)) == kFlagOn;
    const u16 psp = BlockWord(copy, __builtin_offsetof(ResidentBlock, residentPsp));

    Write("Serial port silenced: ");
    if (port == 0) {
        Write("none");
    } else {
        WriteSerialPort(port);
    }
    Write(".\r\nMouse driver's interface: ");
    if (mouseClosed) {
        Write("closed");
    } else {
        Write("open");
    }
    Write(".\r\nMemory: PSP ");
    WriteHex(psp, 4);
    Write("h");
    if (psp >= kUpperMemoryStart) {
        Write(" (in upper memory)");
    }
    const u16 bytes = MemoryBlockBytes(psp);
    if (bytes != 0) {
        Write(", ");
        WriteDecimal(bytes);
        Write(" bytes");
    }
    Write(".\r\n");

    if (!copy.suspended || (port == 0 && !mouseClosed)) {
        return;
    }
    Write("While suspended, ");
    if (port != 0) {
        if (mouseClosed) {
            Write("the serial port stays silenced and the mouse interface closed.\r\n");
        } else {
            Write("the serial port stays silenced.\r\n");
        }
        return;
    }
    Write("the mouse interface stays closed.\r\n");
}

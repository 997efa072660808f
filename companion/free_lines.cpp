// A line looks free when VELOTAR accepts it, no program's handler is on it,
// no PCI device names it, and none of the machine's standard devices uses
// it: 0 and 1 always; on an AT 2 (the cascade), 8 (the clock) and 13 (the
// coprocessor); 6 with a floppy drive; 14 with a hard disk on an AT, 5 on an
// XT; 15 with a PCI IDE controller; 12 with a pointing device; 4 for COM1
// and COM3, 3 for COM2 and COM4; 7 for LPT1, as the BIOS lists them.
//
// Lines that look free for a redirection: IRQ 5, 7, 9-11 and 15.
#include "companion/free_lines.h"

#include "common/machine_class.h"
#include "companion/output.h"
#include "companion/request_watch.h"
#include "machine/bios_data_area.h"
#include "machine/machine.h"

namespace {

constexpr u16 Line(u8 irq)
{
    return static_cast<u16>(1u << irq);
}

constexpr u16 kAlwaysUsed = Line(0) | Line(1);
constexpr u16 kAtUsed = Line(2) | Line(8) | Line(13);

u16 SerialPortLines()
{
    u16 lines = 0;
    for (u8 com = 1; com <= kBdaComEntries; ++com) {
        if (BiosComPort(com) == 0) {
            continue;
        }
        // COM1 and COM3 on IRQ 4, COM2 and COM4 on IRQ 3.
        if (com == 1 || com == 3) {
            lines = static_cast<u16>(lines | Line(4));
        } else {
            lines = static_cast<u16>(lines | Line(3));
        }
    }
    return lines;
}

u16 StandardLines(bool twoControllers, const PciMachine& pci)
{
    u16 lines = kAlwaysUsed;
    if (twoControllers) {
        lines = static_cast<u16>(lines | kAtUsed);
    }
    const u16 equipment = FarReadWord(kBiosDataSegment, kBdaEquipment);
    if ((equipment & kEquipmentFloppy) != 0) {
        lines = static_cast<u16>(lines | Line(6));
    }
    if ((equipment & kEquipmentPointingDevice) != 0) {
        lines = static_cast<u16>(lines | Line(12));
    }
    if (FarReadByte(kBiosDataSegment, kBdaHardDisks) != 0) {
        if (twoControllers) {
            lines = static_cast<u16>(lines | Line(14));
        } else {
            lines = static_cast<u16>(lines | Line(5));
        }
    }
    if (pci.present && pci.ideController) {
        lines = static_cast<u16>(lines | Line(15));
    }
    if (FarReadWord(kBiosDataSegment, kBdaLptPorts) != 0) {
        lines = static_cast<u16>(lines | Line(7));
    }
    return static_cast<u16>(lines | SerialPortLines());
}

}  // namespace

void WriteFreeLines(u16 programLines, const PciMachine& pci)
{
    const bool twoControllers = machineClass.twoControllers == kFlagOn;
    const u16 used = static_cast<u16>(programLines | pci.deviceLines | StandardLines(twoControllers, pci));
    const u16 free = static_cast<u16>(VelotarLines() & ~used);
    WriteLineEnd();
    if (free == 0) {
        Write("No line looks free for a redirection.\r\n");
        return;
    }
    Write("Lines that look free for a redirection: ");
    WriteIrqList(free, " and ");
    Write(".\r\n");
}

// /IRQ: one line per IRQ line of the machine (0-7, or 0-15 with two
// controllers): its number, vector, the handler on it, masked or open, in
// service or not, and who holds the handler; then the redirection. On a PCI
// machine also the trigger mode, and the PCI devices on the line under it.
// Under the table, the lines that look free.
//
// IRQ  Vector  Handler    Mask    In service  Trigger  Owner
//  10  72h     0C52:0022  masked  no          level    VELOTAR
//                                             redirected to IRQ 5 by Velotar
//      PCI 00:0B.0  network     10EC:8139
#include "common/machine_class.h"
#include "companion/companion.h"
#include "companion/free_lines.h"
#include "companion/memory_owner.h"
#include "companion/output.h"
#include "companion/pci_names.h"
#include "companion/pci_scan.h"
#include "machine/interrupt_controllers.h"
#include "machine/machine.h"

namespace {

constexpr char kHeading[] = "IRQ  Vector  Handler    Mask    In service  Owner\r\n";
constexpr char kHeadingWithTrigger[] = "IRQ  Vector  Handler    Mask    In service  Trigger  Owner\r\n";
constexpr u16 kOwnerColumn = 44;

// Too large for VELOCTL's stack.
PciMachine pciMachine;

struct TriggerColumn {
    bool shown;      // a PCI machine
    u16 levelLines;  // the ELCR, or FFFFh where it is not there
};

struct ControllerRegisters {
    u16 masks;
    u16 inService;
};

// With interrupts disabled: the masks, and the in-service registers through
// OCW3 0Bh, after which 0Ah selects the request registers again.
ControllerRegisters ReadControllers(bool twoControllers)
{
    DisableInterrupts();
    ControllerRegisters registers;
    registers.masks = ReadMaskRegisters(twoControllers);
    registers.inService = ReadInServiceRegisters(twoControllers);
    EnableInterrupts();
    return registers;
}

// In the owner column of the table without the trigger column, and there
// too with it (under the trigger), so that the longest note ends by column
// 79.
void WriteRedirection(const CopyStatus& copy, u8 irq)
{
    if (!copy.installed || (irq != copy.hardwareIrq && irq != copy.softwareIrq)) {
        return;
    }
    WriteBlanks(kOwnerColumn);
    if (copy.suspended) {
        Write("suspended: ");
    }
    if (irq == copy.hardwareIrq) {
        if (copy.suspended) {
            Write("to IRQ ");
        } else {
            Write("redirected to IRQ ");
        }
        WriteDecimal(copy.softwareIrq);
        Write(" by Velotar");
    } else {
        if (copy.suspended) {
            Write("IRQ ");
        } else {
            Write("receives IRQ ");
        }
        WriteDecimal(copy.hardwareIrq);
        Write(" through Velotar");
    }
    WriteLineEnd();
}

void WriteTrigger(u8 irq, const TriggerColumn& trigger)
{
    if (!trigger.shown) {
        return;
    }
    if (!TriggerModesKnown(trigger.levelLines)) {
        Write("unknown  ");
    } else if ((trigger.levelLines & MaskBitOfIrq(irq)) != 0) {
        Write("level    ");
    } else {
        Write("edge     ");
    }
}

void WritePciDevices(u8 irq)
{
    for (u16 i = 0; i < pciMachine.count; ++i) {
        if (pciMachine.devices[i].irq == irq) {
            WritePciDeviceRow(pciMachine.devices[i]);
        }
    }
}

// The system BIOS's segment: a handler in ROM below it belongs to an
// adapter's own ROM (a SCSI or network card's), which uses the line.
constexpr u16 kSystemBiosSegment = 0xF000;

// The line's row and what goes under it. True when a program or an
// adapter's ROM holds the handler: anything but the BIOS's or DOS's default,
// or an empty vector.
bool WriteLine(u8 irq, const ControllerRegisters& registers, const TriggerColumn& trigger, const CopyStatus& copy)
{
    const u8 vector = VectorOfIrq(irq);
    const FarPointer handler = GetVector(vector);
    const u16 bit = MaskBitOfIrq(irq);

    WriteBlanks(irq < 10 ? 2 : 1);
    WriteDecimal(irq);
    Write("  ");
    WriteHex(vector, 2);
    Write("h     ");
    WriteFarAddress(handler.segment, handler.offset);
    Write("  ");
    if ((registers.masks & bit) != 0) {
        Write("masked  ");
    } else {
        Write("open    ");
    }
    if ((registers.inService & bit) != 0) {
        Write("yes         ");
    } else {
        Write("no          ");
    }
    WriteTrigger(irq, trigger);
    const HandlerOwner owner = FindHandlerOwner(handler);
    WriteHandlerOwner(owner);
    WriteLineEnd();
    WriteRedirection(copy, irq);
    WritePciDevices(irq);
    if (owner.kind == OwnerKind::kDos || owner.kind == OwnerKind::kNone) {
        return false;
    }
    if (owner.kind == OwnerKind::kRom && handler.segment >= kSystemBiosSegment) {
        return false;
    }
    return true;
}

}  // namespace

void WriteIrqTable(const CopyStatus& copy)
{
    const bool twoControllers = machineClass.twoControllers == kFlagOn;
    ScanPci(pciMachine);
    TriggerColumn trigger{pciMachine.present, 0};
    if (trigger.shown) {
        trigger.levelLines = ReadTriggerModes();
    }
    const ControllerRegisters registers = ReadControllers(twoControllers);
    const u8 lines = twoControllers ? kIrqLines : kFirstSecondaryIrq;
    if (trigger.shown) {
        Write(kHeadingWithTrigger);
    } else {
        Write(kHeading);
    }
    u16 programLines = 0;
    for (u8 irq = 0; irq < lines; ++irq) {
        if (WriteLine(irq, registers, trigger, copy)) {
            programLines = static_cast<u16>(programLines | MaskBitOfIrq(irq));
        }
    }
    // The copy's pair is taken, whoever holds the handlers.
    if (copy.installed) {
        programLines = static_cast<u16>(programLines | MaskBitOfIrq(copy.hardwareIrq) | MaskBitOfIrq(copy.softwareIrq));
    }
    if (pciMachine.more) {
        Write("More PCI devices have a line than VELOCTL can show.\r\n");
    }
    WriteFreeLines(programLines, pciMachine);
}

// /IRQ: one line per IRQ line of the machine (0-7, or 0-15 with two
// controllers): its number, vector, the handler on it, masked or open, in
// service or not, and who holds the handler; then the redirection.
//
// IRQ  Vector  Handler    Mask    In service  Owner
//  10  72h     0C52:0022  masked  no          VELOTAR
//                                             redirected to IRQ 5 by Velotar
#include "common/machine_class.h"
#include "companion/companion.h"
#include "companion/memory_owner.h"
#include "companion/output.h"
#include "machine/interrupt_controllers.h"
#include "machine/machine.h"

namespace {

constexpr char kHeading[] = "IRQ  Vector  Handler    Mask    In service  Owner\r\n";
constexpr u16 kOwnerColumn = 44;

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

void WriteRedirection(const CopyStatus& copy, u8 irq)
{
    if (!copy.installed || (irq != copy.hardwareIrq && irq != copy.softwareIrq)) {
        return;
    }
    WriteBlanks(kOwnerColumn);
    if (irq == copy.hardwareIrq) {
        Write("redirected to IRQ ");
        WriteDecimal(copy.softwareIrq);
        Write(" by Velotar");
    } else {
        Write("receives IRQ ");
        WriteDecimal(copy.hardwareIrq);
        Write(" through Velotar");
    }
    if (copy.suspended) {
        Write(" (suspended)");
    }
    WriteLineEnd();
}

void WriteLine(u8 irq, const ControllerRegisters& registers, const CopyStatus& copy)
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
    WriteHandlerOwner(FindHandlerOwner(handler));
    WriteLineEnd();
    WriteRedirection(copy, irq);
}

}  // namespace

void WriteIrqTable(const CopyStatus& copy)
{
    const bool twoControllers = machineClass.twoControllers == kFlagOn;
    const ControllerRegisters registers = ReadControllers(twoControllers);
    const u8 lines = twoControllers ? kIrqLines : kFirstSecondaryIrq;
    Write(kHeading);
    for (u8 irq = 0; irq < lines; ++irq) {
        WriteLine(irq, registers, copy);
    }
}

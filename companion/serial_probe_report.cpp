// /COM: asks each serial port the BIOS data area lists which line it
// raises, and names the VELOTAR switch that silences it.
//
// COM1 (3F8h) raises IRQ 4. VELOTAR /1 silences it when a device must
// borrow IRQ 4.
#include "common/machine_class.h"
#include "common/port_table.h"
#include "companion/companion.h"
#include "companion/output.h"
#include "companion/request_watch.h"
#include "companion/serial_probe.h"
#include "machine/bios_data_area.h"

namespace {

// /n when VELOTAR's own table gives COMn this address, else /Aaaa.
void WriteSilencingSwitch(u16 base)
{
    for (u8 com = 1; com <= kComPorts; ++com) {
        if (PortBase(com) == base) {
            Write("VELOTAR /");
            WriteDecimal(com);
            return;
        }
    }
    Write("VELOTAR /A");
    WritePortDigits(base);
}

void WriteAnswer(u8 com, u16 base, const SerialAnswer& answer)
{
    WriteComPort(com, base);
    switch (answer.answer) {
    case PortAnswer::kLine:
        Write(" raises IRQ ");
        WriteDecimal(answer.irq);
        Write(".\r\n  ");
        WriteSilencingSwitch(base);
        Write(" silences it when a device must borrow IRQ ");
        WriteDecimal(answer.irq);
        Write(".\r\n");
        return;
    case PortAnswer::kNoLine:
        Write(" raised no interrupt on ");
        WriteIrqList(VelotarLines(), " or ");
        Write(".\r\n");
        return;
    case PortAnswer::kLoopback:
        Write(" is in loopback mode, which raises no line; left as it is.\r\n");
        return;
    case PortAnswer::kMissing:
        Write(": no serial port answers there.\r\n");
        return;
    }
}

}  // namespace

void WriteSerialProbeReport()
{
    const bool twoControllers = machineClass.twoControllers == kFlagOn;
    bool any = false;
    for (u8 com = 1; com <= kBdaComEntries; ++com) {
        const u16 base = BiosComPort(com);
        if (base == 0) {
            continue;
        }
        any = true;
        WriteAnswer(com, base, AskSerialPort(base, twoControllers));
    }
    if (!any) {
        Write("The BIOS lists no serial port.\r\n");
    }
}

// /I: the IRQ pair, validated against the machine class.
#include "common/machine_class.h"
#include "config/config.h"
#include "config/number_reader.h"
#include "config/switch_handlers.h"

// In: position = the byte after "I". The first accepted value goes to
// hardwareIrq, the second to softwareIrq. A missing or illegal value sets
// errorFlag; so does a third /I on the command line, while in a variable a
// third one is tested and then ignored.
void IrqSwitch(u16 position)
{
    u16 irq;
    if (!DecimalReader(position, irq) || !IsLegalIrq(irq)) {
        switchState.errorFlag = kFlagOn;
        return;
    }
    if (switchState.hardwareIrq == 0) {
        switchState.hardwareIrq = static_cast<u8>(irq);
    } else if (switchState.softwareIrq == 0) {
        switchState.softwareIrq = static_cast<u8>(irq);
    } else if (switchState.currentCom == 0) {
        switchState.errorFlag = kFlagOn;
    }
}

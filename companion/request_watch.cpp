// With interrupts disabled no timer tick arrives, so every wait counts reads
// of the request registers instead (one ISA access takes about a
// microsecond).
#include "companion/request_watch.h"

#include "common/machine_class.h"
#include "machine/interrupt_controllers.h"
#include "machine/machine.h"

namespace {

constexpr u16 kProbeMask = 0xFFFC;
constexpr u8 kLines = 16;

}  // namespace

u16 VelotarLines()
{
    u16 lines = 0;
    for (u8 irq = 0; irq < kLines; ++irq) {
        if (IsLegalIrq(irq)) {
            lines = static_cast<u16>(lines | (1u << irq));
        }
    }
    return lines;
}

u16 BeginProbe(bool twoControllers)
{
    DisableInterrupts();
    const u16 saved = ReadMaskRegisters(twoControllers);
    WriteMaskRegisters(kProbeMask, twoControllers);
    return saved;
}

void EndProbe(u16 savedMasks, bool twoControllers)
{
    WriteMaskRegisters(savedMasks, twoControllers);
    EnableInterrupts();
}

u16 RequestLines(bool twoControllers)
{
    return ReadRequestRegisters(twoControllers);
}

u16 WaitForRisingRequest(u16 before, u16 lines, bool twoControllers, u16 polls)
{
    for (u16 i = 0; i < polls; ++i) {
        const u16 risen = static_cast<u16>(ReadRequestRegisters(twoControllers) & ~before & lines);
        if (risen != 0) {
            return risen;
        }
    }
    return 0;
}

u16 WaitForFallingRequest(u16 risen, bool twoControllers, u16 polls)
{
    for (u16 i = 0; i < polls; ++i) {
        const u16 fallen = static_cast<u16>(risen & ~ReadRequestRegisters(twoControllers));
        if (fallen != 0) {
            return fallen;
        }
    }
    return 0;
}

bool SingleLine(u16 bits, u8& irq)
{
    if (bits == 0 || (bits & (bits - 1)) != 0) {
        return false;
    }
    irq = 0;
    while ((bits & 1) == 0) {
        bits = static_cast<u16>(bits >> 1);
        ++irq;
    }
    return true;
}

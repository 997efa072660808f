// The conversation with the UART. Registers relative to its base, with the
// divisor latch access bit (LCR bit 7) clear:
//   +1 interrupt enable (bit 1: transmitter holding register empty)
//   +3 line control (bit 7: divisor latch access)
//   +4 modem control (bit 0 DTR, bit 1 RTS, bit 3 OUT2, which gates the
//      port's interrupt onto its line on a PC, bit 4 loopback)
// An address where no UART answers reads FFh, which no interrupt enable
// register of the family ever holds (its top bits read 0).
#include "companion/serial_probe.h"

#include "companion/request_watch.h"
#include "machine/machine.h"

namespace {

constexpr u16 kInterruptEnable = 1;
constexpr u16 kLineControl = 3;
constexpr u16 kModemControl = 4;
constexpr u8 kDivisorLatchAccess = 0x80;
constexpr u8 kOut2 = 0x08;
constexpr u8 kLoopback = 0x10;
constexpr u8 kHoldingRegisterEmpty = 0x02;
constexpr u8 kNothingEnabled = 0x00;
constexpr u8 kFloatingBus = 0xFF;
// The holding register's interrupt follows its enable bit at once; a few
// milliseconds of reads are plenty.
constexpr u16 kRequestPolls = 2000;

struct SavedUart {
    u8 lineControl;
    u8 interruptEnable;
    u8 modemControl;
};

u8 ReadUart(u16 base, u16 reg)
{
    return ReadPortAndDelay(static_cast<u16>(base + reg));
}

void WriteUart(u16 base, u16 reg, u8 value)
{
    WritePortAndDelay(static_cast<u16>(base + reg), value);
}

// Step 2: LCR first, its DLAB cleared, then IER and MCR.
SavedUart SaveUart(u16 base)
{
    SavedUart saved;
    saved.lineControl = ReadUart(base, kLineControl);
    WriteUart(base, kLineControl, static_cast<u8>(saved.lineControl & ~kDivisorLatchAccess));
    saved.interruptEnable = ReadUart(base, kInterruptEnable);
    saved.modemControl = ReadUart(base, kModemControl);
    return saved;
}

// Step 6: IER and MCR while DLAB is still clear, then LCR.
void RestoreUart(u16 base, const SavedUart& saved)
{
    WriteUart(base, kInterruptEnable, saved.interruptEnable);
    WriteUart(base, kModemControl, saved.modemControl);
    WriteUart(base, kLineControl, saved.lineControl);
}

void WriteLineControlBack(u16 base, const SavedUart& saved)
{
    WriteUart(base, kLineControl, saved.lineControl);
}

}  // namespace

SerialAnswer AskSerialPort(u16 base, bool twoControllers)
{
    SerialAnswer answer{PortAnswer::kNoLine, 0};

    // Step 1.
    const u16 savedMasks = BeginProbe(twoControllers);
    const SavedUart saved = SaveUart(base);
    if (saved.interruptEnable == kFloatingBus) {
        WriteLineControlBack(base, saved);
        EndProbe(savedMasks, twoControllers);
        answer.answer = PortAnswer::kMissing;
        return answer;
    }
    // Step 3.
    if ((saved.modemControl & kLoopback) != 0) {
        WriteLineControlBack(base, saved);
        EndProbe(savedMasks, twoControllers);
        answer.answer = PortAnswer::kLoopback;
        return answer;
    }

    // Step 4: OUT2 on, DTR, RTS and OUT1 as they were; every interrupt of
    // the port off, so that one it had pending falls before the request
    // registers are read; then the holding register's interrupt alone.
    WriteUart(base, kModemControl, static_cast<u8>(saved.modemControl | kOut2));
    WriteUart(base, kInterruptEnable, kNothingEnabled);
    const u16 before = RequestLines(twoControllers);
    WriteUart(base, kInterruptEnable, kHoldingRegisterEmpty);
    const u16 risen = WaitForRisingRequest(before, VelotarLines(), twoControllers, kRequestPolls);

    // Step 5.
    WriteUart(base, kInterruptEnable, kNothingEnabled);
    u16 fallen = 0;
    if (risen != 0) {
        fallen = WaitForFallingRequest(risen, twoControllers, kRequestPolls);
        if (SingleLine(fallen, answer.irq)) {
            answer.answer = PortAnswer::kLine;
        }
    }

    // Step 6: a line that has not fallen yet may still fall once the
    // port's own registers are back; the masks wait for it.
    RestoreUart(base, saved);
    if (risen != 0 && fallen == 0) {
        WaitForFallingRequest(risen, twoControllers, kRequestPolls);
    }
    EndProbe(savedMasks, twoControllers);
    return answer;
}

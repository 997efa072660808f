// The conversation with the card. Ports relative to its base:
//   +6h reset, +Ah read data, +Ch write command / write-buffer status (bit 7
//   set: busy), +Eh read-buffer status (bit 7 set: data waiting); reading +Eh
//   also acknowledges the 8-bit interrupt.
// With interrupts disabled no timer tick arrives, so every wait counts
// port reads instead (one ISA access takes about a microsecond).
#include "companion/card_probe.h"

#include "machine/interrupt_controllers.h"
#include "machine/machine.h"

namespace {

constexpr u16 kResetPort = 0x6;
constexpr u16 kReadDataPort = 0xA;
constexpr u16 kCommandPort = 0xC;
constexpr u16 kReadStatusPort = 0xE;
constexpr u8 kStatusBit = 0x80;
constexpr u8 kResetAnswer = 0xAA;
constexpr u8 kRaiseInterrupt = 0xF2;

constexpr unsigned kResetPulseReads = 8;  // at least 3 µs
constexpr unsigned kResetPolls = 2000;
constexpr unsigned kCommandPolls = 2000;
constexpr unsigned kRequestPolls = 60000;

// Lines 0 and 1 stay open (timer and keyboard); interrupts are disabled
// anyway, so nothing is taken while the masks are changed.
constexpr u16 kProbeMask = 0xFFFC;

constexpr u16 kPrimaryCardLines = (1u << 3) | (1u << 5) | (1u << 7);
constexpr u16 kOneControllerCascadeLine = 1u << 2;
constexpr u16 kSecondaryCardLines = (1u << 9) | (1u << 10);

u8 ReadCard(u16 base, u16 port)
{
    return ReadPortAndDelay(static_cast<u16>(base + port));
}

void WriteCard(u16 base, u16 port, u8 value)
{
    WritePortAndDelay(static_cast<u16>(base + port), value);
}

// Step 1: 1 to +6h, a pause, 0 to +6h, then +Eh bit 7 and +Ah until AAh.
bool ResetDsp(u16 base)
{
    WriteCard(base, kResetPort, 1);
    for (unsigned i = 0; i < kResetPulseReads; ++i) {
        ReadCard(base, kCommandPort);
    }
    WriteCard(base, kResetPort, 0);
    for (unsigned i = 0; i < kResetPolls; ++i) {
        if ((ReadCard(base, kReadStatusPort) & kStatusBit) != 0 && ReadCard(base, kReadDataPort) == kResetAnswer) {
            return true;
        }
    }
    return false;
}

// Step 3: the write buffer free, then F2h.
bool SendRaiseInterrupt(u16 base)
{
    for (unsigned i = 0; i < kCommandPolls; ++i) {
        if ((ReadCard(base, kCommandPort) & kStatusBit) == 0) {
            WriteCard(base, kCommandPort, kRaiseInterrupt);
            return true;
        }
    }
    return false;
}

// Step 4: the card lines whose request bit is set now but was not before.
u16 WaitForRisingRequest(u16 before, u16 lines, bool twoControllers)
{
    for (unsigned i = 0; i < kRequestPolls; ++i) {
        const u16 risen = static_cast<u16>(ReadRequestRegisters(twoControllers) & ~before & lines);
        if (risen != 0) {
            return risen;
        }
    }
    return 0;
}

// Step 5, after +Eh was read: the risen lines whose request fell again.
u16 WaitForFallingRequest(u16 risen, bool twoControllers)
{
    for (unsigned i = 0; i < kRequestPolls; ++i) {
        const u16 fallen = static_cast<u16>(risen & ~ReadRequestRegisters(twoControllers));
        if (fallen != 0) {
            return fallen;
        }
    }
    return 0;
}

// The line of a single bit; a word with more than one bit is no answer.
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

}  // namespace

u16 CardLines(bool twoControllers)
{
    return twoControllers ? static_cast<u16>(kPrimaryCardLines | kSecondaryCardLines)
                          : static_cast<u16>(kPrimaryCardLines | kOneControllerCascadeLine);
}

CardAnswer AskCard(u16 base, bool twoControllers)
{
    CardAnswer answer{false, false, 0};
    answer.dspAnswered = ResetDsp(base);
    if (!answer.dspAnswered) {
        ReadCard(base, kReadStatusPort);
        return answer;
    }

    // Step 2.
    DisableInterrupts();
    const u16 savedMasks = ReadMaskRegisters(twoControllers);
    WriteMaskRegisters(kProbeMask, twoControllers);
    const u16 before = ReadRequestRegisters(twoControllers);

    u16 risen = 0;
    if (SendRaiseInterrupt(base)) {
        risen = WaitForRisingRequest(before, CardLines(twoControllers), twoControllers);
    }
    // Step 5: the card drops its request, and the line shows by its fall.
    ReadCard(base, kReadStatusPort);
    if (risen != 0) {
        answer.lineFound = SingleLine(WaitForFallingRequest(risen, twoControllers), answer.irq);
    }

    // Step 6.
    WriteMaskRegisters(savedMasks, twoControllers);
    EnableInterrupts();
    return answer;
}

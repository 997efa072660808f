// The conversation with the card. Ports relative to its base:
//   +6h reset, +Ah read data, +Ch write command / write-buffer status (bit 7
//   set: busy), +Eh read-buffer status (bit 7 set: data waiting); reading +Eh
//   also acknowledges the 8-bit interrupt.
// With interrupts disabled no timer tick arrives, so every wait counts
// port reads instead (one ISA access takes about a microsecond). The card
// is watched on every line VELOTAR accepts.
#include "companion/card_probe.h"

#include "companion/request_watch.h"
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
// The DSP takes its time to raise the interrupt.
constexpr u16 kRequestPolls = 60000;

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

}  // namespace

CardAnswer AskCard(u16 base, bool twoControllers)
{
    CardAnswer answer{false, false, 0};
    answer.dspAnswered = ResetDsp(base);
    if (!answer.dspAnswered) {
        ReadCard(base, kReadStatusPort);
        return answer;
    }

    // Step 2.
    const u16 savedMasks = BeginProbe(twoControllers);
    const u16 before = RequestLines(twoControllers);

    u16 risen = 0;
    if (SendRaiseInterrupt(base)) {
        risen = WaitForRisingRequest(before, VelotarLines(), twoControllers, kRequestPolls);
    }
    // Step 5: the card drops its request, and the line shows by its fall.
    ReadCard(base, kReadStatusPort);
    if (risen != 0) {
        answer.lineFound = SingleLine(WaitForFallingRequest(risen, twoControllers, kRequestPolls), answer.irq);
    }

    // Step 6.
    EndProbe(savedMasks, twoControllers);
    return answer;
}

// /SB: asks the card at BLASTER's base, else at 220h, then 240h, and says
// which line it raises and which Velotar pair fits a game that knows only
// IRQ 5 or 7.
#include "common/machine_class.h"
#include "companion/blaster.h"
#include "companion/card_probe.h"
#include "companion/companion.h"
#include "companion/output.h"
#include "companion/request_watch.h"

namespace {

constexpr u16 kFirstBase = 0x220;
constexpr u16 kSecondBase = 0x240;
constexpr unsigned kMostBases = 3;

struct Bases {
    u16 base[kMostBases];
    unsigned count;
};

void Add(Bases& bases, u16 base)
{
    for (unsigned i = 0; i < bases.count; ++i) {
        if (bases.base[i] == base) {
            return;
        }
    }
    bases.base[bases.count++] = base;
}

// A card set to IRQ 2 raises line 9 where a second controller is cascaded
// on line 2.
bool SameCardLine(u8 named, u8 found, bool twoControllers)
{
    return named == found || (twoControllers && named == 2 && found == 9);
}

}  // namespace

void WriteCardProbeReport()
{
    const bool twoControllers = machineClass.twoControllers == kFlagOn;
    BlasterVariable blaster;
    ReadBlasterVariable(blaster);
    const BlasterSettings settings = DecodeBlaster(blaster);

    Bases bases{{}, 0};
    if (blaster.present && settings.base.state == SettingState::kGiven) {
        Add(bases, settings.base.value);
    }
    Add(bases, kFirstBase);
    Add(bases, kSecondBase);

    for (unsigned i = 0; i < bases.count; ++i) {
        const u16 base = bases.base[i];
        const CardAnswer answer = AskCard(base, twoControllers);
        if (!answer.dspAnswered) {
            continue;
        }
        Write("The Sound Blaster at ");
        WritePortAddress(base);
        if (!answer.lineFound) {
            Write(" answered, but raised no interrupt\r\non ");
            WriteIrqList(VelotarLines(), " or ");
            Write(".\r\n");
            return;
        }
        Write(" raises IRQ ");
        WriteDecimal(answer.irq);
        Write(".\r\n");
        if (blaster.present && settings.irq.state == SettingState::kGiven &&
            !SameCardLine(static_cast<u8>(settings.irq.value), answer.irq, twoControllers)) {
            Write("BLASTER names IRQ ");
            WriteDecimal(settings.irq.value);
            Write(", which is not the card's line.\r\n");
        }
        if (blaster.present && settings.base.state == SettingState::kGiven && settings.base.value != base) {
            Write("BLASTER names port ");
            WritePortAddress(settings.base.value);
            Write(", which is not the card's base.\r\n");
        }
        WriteVelotarAdvice(answer.irq, blaster.present ? &blaster : nullptr, &settings, base);
        return;
    }
    Write("No Sound Blaster answered at ");
    for (unsigned i = 0; i < bases.count; ++i) {
        if (i + 1 == bases.count && i != 0) {
            Write(" or ");
        } else if (i != 0) {
            Write(", ");
        }
        WritePortAddress(bases.base[i]);
    }
    Write(".\r\n");
}

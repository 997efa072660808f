// The advice for a card on a line: which Velotar pair lets a game that
// offers only IRQ 5 or 7 use it. Advice only: nothing is changed.
#include "common/machine_class.h"
#include "companion/blaster.h"
#include "companion/output.h"

namespace {

constexpr u8 kCascadeLine = 2;
constexpr u8 kCascadedLine = 9;

void WritePair(u8 hardwareIrq, u8 softwareIrq)
{
    Write("VELOTAR /I");
    WriteDecimal(hardwareIrq);
    Write(" /I");
    WriteDecimal(softwareIrq);
}

// The value with the I word's number replaced by the game's IRQ.
void WriteBlasterForGame(const BlasterVariable& blaster, const BlasterSetting& irq, u8 gameIrq)
{
    Write("SET BLASTER=");
    Write(blaster.value, static_cast<u16>(irq.word + 1));
    WriteDecimal(gameIrq);
    const u16 rest = static_cast<u16>(irq.word + irq.wordLength);
    Write(blaster.value + rest, static_cast<u16>(blaster.length - rest));
}

}  // namespace

void WriteVelotarAdvice(u8 hardwareIrq, const BlasterVariable* blaster, const BlasterSettings* settings)
{
    // A card's IRQ 2 arrives on line 9 where the second controller is
    // cascaded on line 2.
    if (hardwareIrq == kCascadeLine && machineClass.twoControllers == kFlagOn) {
        hardwareIrq = kCascadedLine;
    }
    if (!IsLegalIrq(hardwareIrq)) {
        Write("Velotar cannot take IRQ ");
        WriteDecimal(hardwareIrq);
        Write(" from the card on this machine.\r\n");
        return;
    }
    u8 gameIrq = 5;
    if (hardwareIrq == 5 || hardwareIrq == 7) {
        gameIrq = hardwareIrq == 5 ? 7 : 5;
        Write("A game that offers IRQ ");
        WriteDecimal(hardwareIrq);
        Write(" can use the card as it is; one that offers only IRQ ");
        WriteDecimal(gameIrq);
        Write("\r\ncan use it through ");
    } else {
        Write("A game that offers only IRQ 5 or 7 can use the card through ");
    }
    WritePair(hardwareIrq, gameIrq);
    Write("\r\nwhen the game is told IRQ ");
    WriteDecimal(gameIrq);
    const bool withVariable = blaster != nullptr && settings != nullptr && settings->irq.state == SettingState::kGiven;
    if (!withVariable) {
        Write(", in its own set-up.\r\n");
        return;
    }
    Write(", in its own set-up or with\r\n");
    WriteBlasterForGame(*blaster, settings->irq, gameIrq);
    Write(" for that game.\r\n");
}

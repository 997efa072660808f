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

// One word of the value put in place of another: its letter, then value.
struct Replacement {
    u16 word;
    u16 wordLength;
    u16 value;
    bool hexadecimal;
};

void WriteReplacement(const BlasterVariable& blaster, const Replacement& replacement)
{
    Write(blaster.value + replacement.word, 1);
    if (replacement.hexadecimal) {
        WritePortDigits(replacement.value);
    } else {
        WriteDecimal(replacement.value);
    }
}

// The value with the I word's number replaced by the game's IRQ and, when
// the card was found at another base, the A word's by the card's.
void WriteBlasterForGame(const BlasterVariable& blaster, const BlasterSettings& settings, u8 gameIrq, u16 cardBase)
{
    Replacement replacements[2];
    u16 count = 0;
    replacements[count++] = Replacement{settings.irq.word, settings.irq.wordLength, gameIrq, false};
    if (cardBase != 0 && settings.base.state != SettingState::kMissing) {
        replacements[count++] = Replacement{settings.base.word, settings.base.wordLength, cardBase, true};
    }
    Write("SET BLASTER=");
    u16 position = 0;
    while (position < blaster.length) {
        const Replacement* here = nullptr;
        for (u16 i = 0; i < count; ++i) {
            if (replacements[i].word == position) {
                here = &replacements[i];
            }
        }
        if (here != nullptr) {
            WriteReplacement(blaster, *here);
            position = static_cast<u16>(position + here->wordLength);
        } else {
            Write(blaster.value + position, 1);
            ++position;
        }
    }
}

}  // namespace

void WriteVelotarAdvice(u8 hardwareIrq, const BlasterVariable* blaster, const BlasterSettings* settings, u16 cardBase)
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
    WriteBlasterForGame(*blaster, *settings, gameIrq, cardBase);
    Write(" for that game.\r\n");
}

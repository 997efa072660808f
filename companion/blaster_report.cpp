// /IRQ's last part: the BLASTER variable decoded word by word, malformed
// values named, and the advice for the IRQ it gives.
//
// BLASTER=A220 I10 D1 H5 T6
//   A220  the card's ports at 220h
//   I10   its interrupt on IRQ 10
//   D1    8-bit DMA channel 1
//   H5    16-bit DMA channel 5
#include "companion/blaster.h"
#include "companion/companion.h"
#include "companion/output.h"

namespace {

constexpr u16 kWordColumn = 6;

struct SettingTexts {
    char letter;
    Text given;  // what precedes the decoded value
    Text malformed;
    bool hexadecimal;
};

constexpr SettingTexts kBaseTexts{'A', "the card's ports at ", "malformed: A takes the port in hexadecimal", true};
constexpr SettingTexts kIrqTexts{'I', "its interrupt on IRQ ", "malformed: I takes an IRQ from 0 to 15", false};
constexpr SettingTexts kDmaTexts{'D', "8-bit DMA channel ", "malformed: D takes a DMA channel from 0 to 7", false};
constexpr SettingTexts kHighDmaTexts{'H', "16-bit DMA channel ", "malformed: H takes a DMA channel from 0 to 7", false};

void WriteWord(const BlasterVariable& blaster, u16 word, u16 length)
{
    Write("  ");
    Write(blaster.value + word, length);
    WriteBlanks(length < kWordColumn ? static_cast<u16>(kWordColumn - length) : 1);
}

void WriteSetting(const BlasterVariable& blaster, const BlasterSetting& setting, const SettingTexts& texts)
{
    switch (setting.state) {
    case SettingState::kMissing:
        Write("  no ");
        Write(&texts.letter, 1);
        Write(" value\r\n");
        return;
    case SettingState::kMalformed:
        WriteWord(blaster, setting.word, setting.wordLength);
        Write(texts.malformed);
        WriteLineEnd();
        return;
    case SettingState::kGiven:
        WriteWord(blaster, setting.word, setting.wordLength);
        Write(texts.given);
        if (texts.hexadecimal) {
            WriteHex(setting.value, 3);
            Write("h");
        } else {
            WriteDecimal(setting.value);
        }
        WriteLineEnd();
        return;
    }
}

}  // namespace

void WriteBlasterReport()
{
    BlasterVariable blaster;
    ReadBlasterVariable(blaster);
    if (!blaster.present) {
        return;
    }
    const BlasterSettings settings = DecodeBlaster(blaster);
    Write("\r\nBLASTER=");
    Write(blaster.value, blaster.length);
    WriteLineEnd();
    WriteSetting(blaster, settings.base, kBaseTexts);
    WriteSetting(blaster, settings.irq, kIrqTexts);
    WriteSetting(blaster, settings.dma, kDmaTexts);
    WriteSetting(blaster, settings.highDma, kHighDmaTexts);
    if (settings.junk) {
        WriteWord(blaster, settings.junkWord, settings.junkLength);
        Write("malformed: not a BLASTER setting\r\n");
    }
    if (settings.irq.state != SettingState::kGiven) {
        Write("Without a well-formed I value there is no advice for Velotar.\r\n");
        return;
    }
    // Nothing here asked the card: the line is BLASTER's word.
    Write("BLASTER claims the card raises IRQ ");
    WriteDecimal(settings.irq.value);
    Write("; VELOCTL /SB asks the card to confirm it.\r\n");
    WriteVelotarAdvice(static_cast<u8>(settings.irq.value), &blaster, &settings, 0);
}

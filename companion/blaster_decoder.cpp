// Reads the words of BLASTER: a letter and its value each, separated by
// blanks. A (port, hexadecimal), I (IRQ 0-15), D and H (DMA channels 0-7)
// are decoded; T, P, E and M are known and passed by; anything else is junk.
#include "common/upper_case.h"
#include "companion/blaster.h"
#include "companion/companion.h"

namespace {

char Upper(char c)
{
    return static_cast<char>(UpperCase(static_cast<u8>(c)));
}

// The value of digits [from, to) in the base, or false when a byte is no
// digit of it, there is none, or there are more than maxDigits.
bool ReadNumber(const char* text, u16 from, u16 to, u16 base, u16 maxDigits, u16& value)
{
    if (to == from || to - from > maxDigits) {
        return false;
    }
    value = 0;
    for (u16 i = from; i < to; ++i) {
        const char c = Upper(text[i]);
        u16 digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<u16>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<u16>(c - 'A' + 10);
        } else {
            return false;
        }
        if (digit >= base) {
            return false;
        }
        value = static_cast<u16>(value * base + digit);
    }
    return true;
}

void Decode(BlasterSetting& setting, const char* text, u16 word, u16 end, u16 base, u16 maxDigits, u16 maxValue)
{
    setting.word = word;
    setting.wordLength = static_cast<u16>(end - word);
    u16 value;
    if (ReadNumber(text, static_cast<u16>(word + 1), end, base, maxDigits, value) && value <= maxValue) {
        setting.state = SettingState::kGiven;
        setting.value = value;
    } else {
        setting.state = SettingState::kMalformed;
    }
}

bool IsKnownOtherLetter(char letter)
{
    return letter == 'T' || letter == 'P' || letter == 'E' || letter == 'M';
}

}  // namespace

BlasterSettings DecodeBlaster(const BlasterVariable& variable)
{
    BlasterSettings settings{};
    const char* text = variable.value;
    u16 position = 0;
    while (position < variable.length) {
        if (IsBlank(text[position])) {
            ++position;
            continue;
        }
        const u16 word = position;
        while (position < variable.length && !IsBlank(text[position])) {
            ++position;
        }
        switch (Upper(text[word])) {
        case 'A':
            Decode(settings.base, text, word, position, 16, 3, 0xFFF);
            break;
        case 'I':
            Decode(settings.irq, text, word, position, 10, 2, 15);
            break;
        case 'D':
            Decode(settings.dma, text, word, position, 10, 1, 7);
            break;
        case 'H':
            Decode(settings.highDma, text, word, position, 10, 1, 7);
            break;
        default:
            if (!IsKnownOtherLetter(Upper(text[word])) && !settings.junk) {
                settings.junk = true;
                settings.junkWord = word;
                settings.junkLength = static_cast<u16>(position - word);
            }
            break;
        }
    }
    return settings;
}

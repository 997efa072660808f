// DecimalReader and HexReader over the loaded switch text.
#include "config/number_reader.h"

#include "config/switch_text.h"

inline constexpr u8 kBlank = 0x20;
inline constexpr u16 kMaxDigits = 4;
inline constexpr u8 kNoDigit = 0xFF;

static u8 DecimalDigit(u8 byte)
{
    return (byte >= '0' && byte <= '9') ? static_cast<u8>(byte - '0') : kNoDigit;
}

static u8 HexDigit(u8 byte)
{
    if (byte >= 'A' && byte <= 'F') {
        return static_cast<u8>(byte - 'A' + 10);
    }
    return DecimalDigit(byte);  // the text is upper-cased: no "a" to "f"
}

// The common frame of both readers: base 10 or 16, digit = the digit function.
static bool ReadNumber(u16 position, u16 base, u8 (*digit)(u8), u16& value)
{
    const u8 first = SwitchTextByte(position);
    if (first < kBlank) {
        return false;
    }
    if (first == kBlank) {
        ++position;
    }
    u16 count = 0;
    while (count <= kMaxDigits && digit(SwitchTextByte(static_cast<u16>(position + count))) != kNoDigit) {
        ++count;
    }
    if (count == 0 || count > kMaxDigits) {
        return false;
    }
    u16 result = 0;
    for (u16 i = 0; i < count; ++i) {
        result = static_cast<u16>(result * base + digit(SwitchTextByte(static_cast<u16>(position + i))));
    }
    value = result;
    return true;
}

bool DecimalReader(u16 position, u16& value)
{
    return ReadNumber(position, 10, DecimalDigit, value);
}

bool HexReader(u16 position, u16& value)
{
    return ReadNumber(position, 16, HexDigit, value);
}

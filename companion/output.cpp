#include "companion/output.h"

#include "common/console_writer.h"

namespace {

bool quiet;

constexpr char kBlanks[] = "                ";
constexpr u16 kBlankBytes = sizeof kBlanks - 1;
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

void MakeOutputQuiet()
{
    quiet = true;
}

void Write(const char* text, u16 length)
{
    if (!quiet) {
        ConsoleWriter(text, length);
    }
}

void WriteLineEnd()
{
    Write("\r\n");
}

void WriteBlanks(u16 count)
{
    while (count != 0) {
        const u16 piece = count < kBlankBytes ? count : kBlankBytes;
        Write(kBlanks, piece);
        count = static_cast<u16>(count - piece);
    }
}

void WriteDecimal(u16 value)
{
    char digits[5];
    u16 count = 0;
    do {
        digits[sizeof digits - 1 - count] = static_cast<char>('0' + value % 10);
        value = static_cast<u16>(value / 10);
        ++count;
    } while (value != 0);
    Write(digits + sizeof digits - count, count);
}

void WriteHex(u16 value, u8 digits)
{
    char text[4];
    if (digits > sizeof text) {
        digits = sizeof text;
    }
    for (u8 i = 0; i < digits; ++i) {
        text[digits - 1 - i] = kHexDigits[(value >> (4 * i)) & 0x0F];
    }
    Write(text, digits);
}

void WriteFarAddress(u16 segment, u16 offset)
{
    WriteHex(segment, 4);
    Write(":");
    WriteHex(offset, 4);
}

// VELOCTL's output: plain lines to standard output through ConsoleWriter,
// nothing at all once /Q has made it quiet.
#pragma once

#include "machine/types.h"

void MakeOutputQuiet();

void Write(const char* text, u16 length);

// A string literal with its length, the terminating NUL left out.
struct Text {
    const char* bytes;
    u16 length;
    template <u16 Size>
    constexpr Text(const char (&literal)[Size]) : bytes(literal), length(static_cast<u16>(Size - 1))
    {
    }
};

inline void Write(Text text)
{
    Write(text.bytes, text.length);
}

void WriteLineEnd();
void WriteBlanks(u16 count);
// In decimal, no leading zeros.
void WriteDecimal(u16 value);
// digits upper-case hexadecimal digits, leading zeros included, no suffix.
void WriteHex(u16 value, u8 digits);
// The lines of a mask as "IRQ 3-7, 9-12, 14 or 15": three or more in a row
// as a range, the last one after `last` (" or ", " and "). Nothing for an
// empty mask.
void WriteIrqList(u16 lines, Text last);
// An I/O port address's digits as "220" (three digits, four above FFFh).
void WritePortDigits(u16 port);
// An I/O port address as "220h".
void WritePortAddress(u16 port);
// A serial port as "COM1 (3F8h)".
void WriteComPort(u8 com, u16 port);
// Segment:offset as "F000:FEA5".
void WriteFarAddress(u16 segment, u16 offset);

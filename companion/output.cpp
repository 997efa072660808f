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

namespace {

struct LineRun {
    u8 first;
    u8 last;
};

constexpr u8 kIrqLines = 16;
constexpr u8 kShortestRange = 3;

// The runs of set bits, a run shorter than a range split into single lines.
u8 LineRuns(u16 lines, LineRun (&runs)[kIrqLines])
{
    u8 count = 0;
    u8 irq = 0;
    while (irq < kIrqLines) {
        if (((lines >> irq) & 1) == 0) {
            ++irq;
            continue;
        }
        u8 last = irq;
        while (last + 1 < kIrqLines && ((lines >> (last + 1)) & 1) != 0) {
            ++last;
        }
        if (last - irq + 1 >= kShortestRange) {
            runs[count++] = LineRun{irq, last};
        } else {
            for (u8 single = irq; single <= last; ++single) {
                runs[count++] = LineRun{single, single};
            }
        }
        irq = static_cast<u8>(last + 1);
    }
    return count;
}

}  // namespace

void WriteIrqList(u16 lines, Text last)
{
    LineRun runs[kIrqLines];
    const u8 count = LineRuns(lines, runs);
    if (count == 0) {
        return;
    }
    Write("IRQ ");
    for (u8 i = 0; i < count; ++i) {
        if (i != 0 && i + 1 == count) {
            Write(last);
        } else if (i != 0) {
            Write(", ");
        }
        WriteDecimal(runs[i].first);
        if (runs[i].last != runs[i].first) {
            Write("-");
            WriteDecimal(runs[i].last);
        }
    }
}

void WritePortDigits(u16 port)
{
    WriteHex(port, port > 0xFFF ? 4 : 3);
}

void WritePortAddress(u16 port)
{
    WritePortDigits(port);
    Write("h");
}

void WriteComPort(u8 com, u16 port)
{
    Write("COM");
    WriteDecimal(com);
    Write(" (");
    WritePortAddress(port);
    Write(")");
}

void WriteFarAddress(u16 segment, u16 offset)
{
    WriteHex(segment, 4);
    Write(":");
    WriteHex(offset, 4);
}

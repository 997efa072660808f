// Console output: everything goes to standard output (handle 1) with an
// explicit length, so it can be redirected; no write result is examined.
#include "console/console.h"
#include "machine/machine.h"

inline constexpr u16 kStandardOutput = 1;
inline constexpr u16 kScratchBufferBytes = 26;
inline constexpr u16 kClearScreenLineFeeds = 26;

// ClearScreen's line feeds; its first byte is WriteChar's one-byte buffer.
static u8 scratchBuffer[kScratchBufferBytes];

void ConsoleWriter(const char* text, u16 length)
{
    WriteHandle(kStandardOutput, text, length);
}

void WriteChar(u8 byte)
{
    scratchBuffer[0] = byte;
    WriteHandle(kStandardOutput, scratchBuffer, 1);
}

// 26 line feeds in one write and no carriage return: the cursor column stays
// where it was.
void ClearScreen()
{
    for (u16 i = 0; i < kClearScreenLineFeeds; ++i) {
        scratchBuffer[i] = '\n';
    }
    WriteHandle(kStandardOutput, scratchBuffer, kClearScreenLineFeeds);
}

// 0-9 as one digit, 10-15 as "1" and a second digit; no blank, no leading
// zero.
void WriteDecimalIrq(u8 irq)
{
    if (irq < 10) {
        WriteChar(static_cast<u8>('0' + irq));
        return;
    }
    WriteChar('1');
    WriteChar(static_cast<u8>('0' + (irq - 10)));
}

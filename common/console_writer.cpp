// Console output: everything goes to standard output (handle 1) with an
// explicit length, so it can be redirected; no write result is examined.
#include "common/console_writer.h"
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

// Only a character device with the console-output bit shows what is
// written; a file has its drive number in the same bits (C: sets bit 1), so
// the device bit is tested with it. A handle DOS cannot answer for (closed,
// say) counts as no console.
bool StandardOutputIsConsole()
{
    constexpr u16 kConsoleOutputDevice = 0x0082;  // bit 7 device, bit 1 console output
    const DeviceInformation information = GetDeviceInformation(kStandardOutput);
    return !information.failed && (information.word & kConsoleOutputDevice) == kConsoleOutputDevice;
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

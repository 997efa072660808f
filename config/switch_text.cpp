// Loading switch text into workBuffer.
#include "config/switch_text.h"

#include "common/upper_case.h"
#include "console/console.h"
#include "machine/machine.h"

static_assert(kSwitchTextMaxBytes < kWorkBufferBytes, "the closing zero must fit in workBuffer");

// In: text = segment:offset of the bytes (the offset wraps at 64 KiB),
// length = their count. Out: workBuffer holds at most 255 of them,
// upper-cased, and zeros behind them up to its end.
void LoadSwitchText(FarPointer text, u16 length)
{
    for (u16 i = 0; i < kWorkBufferBytes; ++i) {
        workBuffer[i] = 0;
    }
    if (length == 0) {
        workBuffer[0] = '/';
        workBuffer[1] = '?';
        return;
    }
    if (length > kSwitchTextMaxBytes) {
        length = kSwitchTextMaxBytes;
    }
    for (u16 i = 0; i < length; ++i) {
        workBuffer[i] = FarReadByte(text.segment, static_cast<u16>(text.offset + i));
    }
    for (u16 i = 0; i < kWorkBufferBytes && workBuffer[i] != 0; ++i) {
        workBuffer[i] = UpperCase(workBuffer[i]);
    }
}

u8 SwitchTextByte(u16 position)
{
    return position < kWorkBufferBytes ? workBuffer[position] : 0;
}

// The keyboard, read only through the BIOS and only to acknowledge a
// message. A Ctrl-C typed at the prompt is an ordinary key here.
#include "console/console.h"
#include "console/fixed_text.h"
#include "machine/machine.h"

// 00h, or 10h once KeyboardProbe found the enhanced functions; added to the
// function numbers with which waiting keys are discarded. External so the
// linker map names it.
extern "C" u8 keyboardFunctionOffset;
u8 keyboardFunctionOffset;

namespace {

// BIOS keyboard functions (interrupt 16h); the enhanced forms add 10h.
constexpr u8 kReadKey = 0x00;
constexpr u8 kCheckKey = 0x01;
constexpr u8 kEnhanced = 0x10;

// The marker the probe stores: scan code FFh, character FFh.
constexpr u16 kProbeKeyWord = 0xFFFF;
constexpr unsigned kProbeReads = 16;

// The blanks cover the prompt exactly.
constexpr u16 kPromptBytes = 29;
constexpr FixedText<2> kLineEnd{"\r\n"};
constexpr FixedText<kPromptBytes> kPrompt{"Press any key to continue...."};
constexpr FixedText<1> kCarriageReturn{"\r"};
constexpr FixedText<kPromptBytes> kPromptBlanks{"                             "};

// Reads and throws away every key the BIOS buffer holds.
void DiscardWaitingKeys(u8 functionOffset)
{
    while (CheckKey(static_cast<u8>(kCheckKey + functionOffset))) {
        ReadKey(static_cast<u8>(kReadKey + functionOffset));
    }
}

}  // namespace

// Stores FFFFh and reads up to 16 keys with the enhanced read: a BIOS with
// the enhanced functions hands the marker back behind any keys typed ahead;
// one without them returns at once with another word. A full buffer leaves
// the marker out, so the reads wait for 16 key presses. Leaves the buffer
// empty.
void KeyboardProbe()
{
    keyboardFunctionOffset = kEnhanced;
    StoreKey(kProbeKeyWord);
    bool markerSeen = false;
    for (unsigned read = 0; read < kProbeReads && !markerSeen; ++read) {
        markerSeen = ReadKey(kReadKey + kEnhanced) == kProbeKeyWord;
    }
    if (!markerSeen) {
        keyboardFunctionOffset = 0;
    }
    DiscardWaitingKeys(0);
}

// Discards the keys typed ahead, then waits for the next one with the basic
// read, but only where the prompt can be seen: a prompt that goes to a file
// or to NUL (AUTOEXEC.BAT's "> NUL") has nobody to answer it, and the
// program goes on without the key.
void WaitKey()
{
    DiscardWaitingKeys(keyboardFunctionOffset);
    if (StandardOutputIsConsole()) {
        ReadKey(kReadKey);
    }
}

// The message, CR LF, the 29-byte prompt, a key, then CR and 29 blanks over
// the prompt. The cursor stays behind the blanks; no line end follows. The
// same bytes go out wherever standard output leads.
void PressAnyKey(const char* text, u16 length)
{
    ConsoleWriter(text, length);
    ConsoleWriter(kLineEnd);
    ConsoleWriter(kPrompt);
    WaitKey();
    ConsoleWriter(kCarriageReturn);
    ConsoleWriter(kPromptBlanks);
}

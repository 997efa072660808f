// SwitchParser: one switch text (the command tail or a ZULCOMn variable)
// into switchState.
#include "config/config.h"
#include "config/switch_handlers.h"
#include "config/switch_text.h"

constinit SwitchState switchState = {};

// Offers the letter to the handlers in the order port digit, "?", "A", "D",
// "I", "M". In: position = the byte after the letter. A letter no handler
// takes ("9", "L", a blank, a second "/") sets errorFlag.
static void DispatchSwitch(u8 letter, u16 position)
{
    if (letter == '0') {
        NoPortSwitch();
    } else if (letter >= '1' && letter <= '8') {
        PortSwitch(static_cast<u8>(letter - '0'));
    } else if (letter == '?') {
        switchState.helpFlag = kFlagOn;
    } else if (letter == 'A') {
        AddressSwitch(position);
    } else if (letter == 'D') {
        switchState.removeFlag = kFlagOn;
    } else if (letter == 'I') {
        IrqSwitch(position);
    } else if (letter == 'M') {
        switchState.mouseFlag = kFlagOn;
    } else {
        switchState.errorFlag = kFlagOn;
    }
}

// In: text = segment:offset of the switch text, length = its byte count;
// switchState.currentCom = n of the ZULCOMn variable, or 0 for the command
// tail. The command tail is read as at most 127 bytes (a length byte above
// 127 does not make the copy run past the program segment prefix), a
// variable as at most 255. Out: switchState and the active port table
// updated; conflict messages shown on the way. Every switch is scanned: a
// wrong one only sets errorFlag.
void SwitchParser(FarPointer text, u16 length)
{
    if (switchState.currentCom == 0 && length > kCommandTailMaxBytes) {
        length = kCommandTailMaxBytes;
    }
    LoadSwitchText(text, length);

    u16 position = 0;
    while (SwitchTextByte(position) != 0) {
        if (SwitchTextByte(position) != '/') {
            ++position;
            continue;
        }
        const u8 letter = SwitchTextByte(static_cast<u16>(position + 1));
        if (letter == 0) {
            break;  // a "/" that ends the text is no switch
        }
        position = static_cast<u16>(position + 2);
        DispatchSwitch(letter, position);
    }
}

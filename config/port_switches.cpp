// The port switches: /1 to /8, /0 and /Aaaa, and the two messages about /0
// together with /Aaaa.
#include "config/config.h"
#include "config/number_reader.h"
#include "config/switch_handlers.h"
#include "console/console.h"
#include "console/fixed_text.h"

static constexpr FixedText<97> kNoPortIgnored{
    "\a\r\nYou cannot use the \"/0\" switch with the \"/Aaaa\" switch. The \"/0\"\r\n"
    "switch is being ignored.\r\n\r\n"};
static constexpr FixedText<100> kAddressIgnored{
    "\a\r\nYou cannot use the \"/Aaaa\" switch with the \"/0\" switch. The \"/Aaaa\"\r\n"
    "switch is being ignored.\r\n\r\n"};

// /A compares its address with at most this many table entries.
inline constexpr u8 kComparedEntries = 4;

// A UART occupies eight ports from its base; all of them must lie below
// 10000h, so that no register address wraps round to port 0000h.
inline constexpr u16 kHighestUartBase = 0xFFF8;

// Port switch n: the first goes to firstPort, the second only takes
// secondPort; a third sets errorFlag on the command line and is ignored in
// a variable.
void PortSwitch(u8 n)
{
    if (switchState.firstPort == 0) {
        switchState.firstPort = n;
    } else if (switchState.secondPort == 0) {
        switchState.secondPort = n;
    } else if (switchState.currentCom == 0) {
        switchState.errorFlag = kFlagOn;
    }
}

// /0 puts the marker into firstPort, whatever it held, unless an /A address
// is pending: then the /0 is ignored with conflict message 1.
void NoPortSwitch()
{
    if (switchState.portAddress != 0) {
        PressAnyKey(kNoPortIgnored);
        return;
    }
    switchState.firstPort = kNoPortMarker;
}

// In: position = the byte after "A". After /0 the switch is ignored with
// conflict message 2, its parameter unread. Otherwise the address is
// compared with up to four entries of the active table from the start
// entry (COM1 on the command line, COMn in ZULCOMn) on, never past COM8:
// the k-th matching entry makes it port switch k and clears portAddress;
// no match stores it as the start entry's base and keeps it in portAddress.
// An address above FFF8h is a wrong value, like one that is not hexadecimal.
void AddressSwitch(u16 position)
{
    if (switchState.firstPort == kNoPortMarker) {
        PressAnyKey(kAddressIgnored);
        return;
    }
    u16 address;
    if (!HexReader(position, address) || address > kHighestUartBase) {
        switchState.errorFlag = kFlagOn;
        return;
    }
    switchState.portAddress = address;

    const u8 start = switchState.currentCom == 0 ? 1 : switchState.currentCom;
    for (u8 k = 1; k <= kComparedEntries; ++k) {
        const u8 com = static_cast<u8>(start + k - 1);
        if (com > kComPorts) {
            break;
        }
        if (PortBase(com) == address) {
            PortSwitch(k);
            switchState.portAddress = 0;
            return;
        }
    }
    SetPortBase(start, address);
}

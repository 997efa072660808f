#include "companion/companion.h"
#include "companion/output.h"

namespace {

constexpr char kUsage[] =
    "VELOCTL shows and steers the installed copy of Velotar.\r\n"
    "\r\n"
    "  VELOCTL        show whether Velotar is installed, its IRQ pair and state\r\n"
    "  VELOCTL /OFF   suspend it: the device's interrupts go to the handler that\r\n"
    "                 was on the device's vector before Velotar\r\n"
    "  VELOCTL /ON    resume it: the device's interrupts reach the software again\r\n"
    "  VELOCTL /IRQ   list every IRQ line: vector, handler, mask, in service, owner,\r\n"
    "                 and on a PCI machine its trigger and PCI devices; name the\r\n"
    "                 lines that look free; decode BLASTER\r\n"
    "  VELOCTL /SB    ask a Sound Blaster which IRQ line it raises\r\n"
    "  VELOCTL /COM   ask each serial port which IRQ line it raises\r\n"
    "  VELOCTL /?     show this text\r\n"
    "  VELOCTL /Q     with any of them: write nothing, only set the errorlevel\r\n"
    "\r\n"
    "Errorlevel: 0 installed and active, 1 installed and suspended, 2 not\r\n"
    "installed, 3 wrong command line.\r\n";

}  // namespace

void WriteUsage()
{
    Write(kUsage);
}

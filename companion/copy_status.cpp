// The installed copy's state, read and changed only through its multiplex
// interface: InstallCheck to find it, QueryStatus, Suspend and Resume.
#include "common/identifier_search.h"
#include "companion/companion.h"
#include "companion/output.h"
#include "machine/machine.h"

CopyStatus ReadCopyStatus()
{
    CopyStatus copy{false, 0, false, 0, 0, FarPointer{0, 0}};
    const SearchResult search = FindInstalledCopy();
    if (search.end != SearchEnd::kInstalledCopy) {
        return copy;
    }
    // The search has seen the reply; it is asked again for its ES:DI.
    const MultiplexRegisters check = MultiplexCall(search.identifier, kInstallCheck);
    if (!IsReplyOfOurCopy(check)) {
        return copy;
    }
    // AL = FFh, BL = passThrough (00h active), DL = software IRQ, DH =
    // hardware IRQ. A copy that does not answer so counts as not installed.
    const MultiplexRegisters reply = MultiplexCall(search.identifier, kQueryStatus);
    if (static_cast<u8>(reply.ax) != kIdentifierTaken) {
        return copy;
    }
    copy.installed = true;
    copy.identifier = search.identifier;
    copy.suspended = static_cast<u8>(reply.bx) != kFlagOff;
    copy.softwareIrq = static_cast<u8>(reply.dx);
    copy.hardwareIrq = static_cast<u8>(reply.dx >> 8);
    copy.block = FarPointer{check.di, check.es};
    return copy;
}

void SendToCopy(const CopyStatus& copy, u8 function)
{
    MultiplexCall(copy.identifier, function);
}

u8 StatusLevel(const CopyStatus& copy)
{
    if (!copy.installed) {
        return kLevelNotInstalled;
    }
    return copy.suspended ? kLevelSuspended : kLevelActive;
}

// Velotar is installed (multiplex identifier C0h), active.
// IRQ 10 (the device) is redirected to IRQ 5 (the software).
// Serial port silenced: COM1 (3F8h).
// Mouse driver's interface: closed.
// Memory: PSP 0C52h, 784 bytes.
void WriteStatus(const CopyStatus& copy)
{
    if (!copy.installed) {
        Write("Velotar is not installed.\r\n");
        return;
    }
    Write("Velotar is installed (multiplex identifier ");
    WriteHex(copy.identifier, 2);
    if (copy.suspended) {
        Write("h), suspended.\r\n");
    } else {
        Write("h), active.\r\n");
    }
    Write("IRQ ");
    WriteDecimal(copy.hardwareIrq);
    if (copy.suspended) {
        Write(" (the device) goes to its previous handler, not to IRQ ");
    } else {
        Write(" (the device) is redirected to IRQ ");
    }
    WriteDecimal(copy.softwareIrq);
    Write(" (the software).\r\n");
    WriteCopyDetails(copy);
}

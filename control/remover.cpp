// The removal: finds the installed copy on the multiplex chain, stops it with
// RemoveRequest, and either unhooks it and releases its memory or, when
// another program has hooked one of its vectors since, leaves it in memory
// stopped. A copy whose memory DOS refuses to release is unhooked and left
// in memory stopped. Entered from the program entry with the break guards
// on; ends in FatalExit 3 or ExitProgram 0 and never returns.
//
// Everything about the copy comes from the RemoveRequest reply: its records
// are read through DS:DI with FarReadByte/FarReadWord, never from this
// program's own image, and nothing is ever written into the copy's memory.
#include "common/identifier_search.h"
#include "console/console.h"
#include "console/fixed_text.h"
#include "control/device_line_mask.h"
#include "control/fatal_message.h"
#include "control/program.h"
#include "control/serial_port.h"
#include "machine/interrupt_controllers.h"
#include "machine/interrupt_vectors.h"
#include "machine/machine.h"
#include "resident/resident.h"

namespace {

constexpr FixedText<34> kRemoved{"Velotar was removed from memory.\r\n"};
constexpr FixedText<69> kStopped{"Velotar could not be removed from memory, but is no longer running.\r\n"};

constexpr u8 kRemovedExitCode = 0;

// What the RemoveRequest reply says about the copy, kept in our own memory.
struct InstalledCopy {
    u16 segment;                  // DS: the block's segment, the segment of every hooked vector
    u16 records;                  // DI: offset of the first VectorRecord in that segment
    unsigned count;               // AH = FFh: four records in use, otherwise three
    u16 psp;                      // BX: the copy's memory block, the resident region
    u16 uartPort;                 // CX: 0000h = no port was silenced
    SavedSerialRegisters serial;  // DH: savedIer, DL: savedMcr
    bool deviceLineMasked;        // DS:kDeviceLineMaskedOffset: the line's mask at installation
};

InstalledCopy ReadRemoveReply(const MultiplexRegisters& reply)
{
    InstalledCopy copy;
    copy.segment = reply.ds;
    copy.records = reply.di;
    copy.count = static_cast<u8>(reply.ax >> 8) == kFlagOn ? kVectorRecordCount : kMouseRecord;
    copy.psp = reply.bx;
    copy.uartPort = reply.cx;
    copy.serial.interruptEnable = static_cast<u8>(reply.dx >> 8);
    copy.serial.modemControl = static_cast<u8>(reply.dx);
    copy.deviceLineMasked = FarReadByte(copy.segment, kDeviceLineMaskedOffset) != kFlagOff;
    return copy;
}

// One of the copy's VectorRecords, read through the reply's pointer.
struct CopyRecord {
    u8 vectorNumber;
    FarPointer previousHandler;
    u16 handlerEntry;
};

CopyRecord ReadCopyRecord(const InstalledCopy& copy, unsigned index)
{
    const u16 record = static_cast<u16>(copy.records + index * sizeof(VectorRecord));
    const u16 previous = static_cast<u16>(record + __builtin_offsetof(VectorRecord, previousHandler));
    CopyRecord result;
    result.vectorNumber = FarReadByte(copy.segment,
                                      static_cast<u16>(record + __builtin_offsetof(VectorRecord, vectorNumber)));
    result.previousHandler.offset = FarReadWord(copy.segment, previous);
    result.previousHandler.segment = FarReadWord(copy.segment,
                                                 static_cast<u16>(previous + __builtin_offsetof(FarPointer, segment)));
    result.handlerEntry = FarReadWord(copy.segment,
                                      static_cast<u16>(record + __builtin_offsetof(VectorRecord, handlerEntry)));
    return result;
}

// True when every record's vector still leads to (the copy's segment, its
// handlerEntry). The first one that does not ends the check.
bool AllVectorsLeadToCopy(const InstalledCopy& copy)
{
    for (unsigned i = 0; i < copy.count; ++i) {
        const CopyRecord record = ReadCopyRecord(copy, i);
        if (!SameHandler(GetVector(record.vectorNumber), FarPointer{record.handlerEntry, copy.segment})) {
            return false;
        }
    }
    return true;
}

// True when the pointer leads into the copy's resident region, the 31h
// paragraphs from its program segment prefix that FreeMemory releases.
bool PointsIntoRegion(FarPointer pointer, u16 psp)
{
    const u32 start = static_cast<u32>(psp) << 4;
    const u32 end = start + (static_cast<u32>(kResidentParagraphs) << 4);
    const u32 address = LinearAddress(pointer);
    return address >= start && address < end;
}

// What a record's vector gets back. A previous handler inside the region
// about to be released can only be one of the copy's own stand-ins, given to
// a vector that was empty at installation; that vector gets 0000h:0000h
// back, as it held before.
FarPointer RestoredHandler(const InstalledCopy& copy, const CopyRecord& record)
{
    return PointsIntoRegion(record.previousHandler, copy.psp) ? kEmptyVector : record.previousHandler;
}

// The device line's mask bit as it was at installation; with interrupts
// disabled. A line whose vector goes back to 0000h:0000h is masked whatever
// it was: an interrupt there would jump to address 0.
void RestoreDeviceLineMask(const InstalledCopy& copy, const CopyRecord& device, bool vectorEmptied)
{
    SetLineMasked(IrqOfVector(device.vectorNumber), copy.deviceLineMasked || vectorEmptied);
}

// With interrupts disabled throughout: the device line's mask bit, then
// every record's vector back to its previous handler.
void RestoreVectors(const InstalledCopy& copy)
{
    DisableInterrupts();
    const CopyRecord device = ReadCopyRecord(copy, kHardwareRecord);
    RestoreDeviceLineMask(copy, device, IsEmptyVector(RestoredHandler(copy, device)));
    for (unsigned i = 0; i < copy.count; ++i) {
        const CopyRecord record = ReadCopyRecord(copy, i);
        SetVector(record.vectorNumber, RestoredHandler(copy, record));
    }
    EnableInterrupts();
}

// The copy stays hooked and only chains; its device line gets its mask bit
// from before the installation back all the same.
void RestoreMaskOfStoppedCopy(const InstalledCopy& copy)
{
    DisableInterrupts();
    RestoreDeviceLineMask(copy, ReadCopyRecord(copy, kHardwareRecord), false);
    EnableInterrupts();
}

}  // namespace

[[noreturn]] void Remover()
{
    const SearchResult search = FindInstalledCopy();
    if (search.end != SearchEnd::kInstalledCopy) {
        FatalExit(kFatalNotInstalled);
    }

    // From this reply on the copy only chains, no longer answers the
    // multiplex interrupt and lets mouse calls through.
    const InstalledCopy copy = ReadRemoveReply(MultiplexCall(search.identifier, kRemoveRequest));

    // Removed only when DOS also gave the memory back. A release DOS refuses
    // leaves a copy that is unhooked and stopped but still allocated: the
    // stopped text is then the true one.
    bool removed = false;
    if (AllVectorsLeadToCopy(copy)) {
        RestoreVectors(copy);
        removed = !FreeMemory(copy.psp);
    } else {
        RestoreMaskOfStoppedCopy(copy);
    }
    if (removed) {
        ConsoleWriter(kRemoved);
    } else {
        ConsoleWriter(kStopped);
    }
    if (copy.uartPort != 0) {
        RestoreSerialPort(copy.uartPort, copy.serial);
    }
    BreakGuardOff();
    ExitProgram(kRemovedExitCode);
}

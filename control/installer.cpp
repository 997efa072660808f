// The installation: turns the request in SwitchState into a running resident
// copy. Entered from the program entry with the break guards on; ends in
// ErrorExit, FatalExit or KeepResident and never returns.
//
// DOS is version 2 or later: the entry stub refused DOS 1 before any C++ ran.
// Nothing outside the program's own memory changes but the multiplex vector
// (when it was empty), the chosen serial port, the three or four hooked
// vectors and the memory allocation.
#include "common/identifier_search.h"
#include "common/machine_class.h"
#include "config/config.h"
#include "console/console.h"
#include "console/fixed_text.h"
#include "control/device_line_mask.h"
#include "control/fatal_message.h"
#include "control/installation_report.h"
#include "control/program.h"
#include "control/secondary_ports.h"
#include "control/serial_port.h"
#include "machine/interrupt_controllers.h"
#include "machine/interrupt_vectors.h"
#include "machine/machine.h"
#include "machine/program_segment_prefix.h"
#include "machine/program_segments.h"
#include "resident/resident.h"

namespace {

constexpr FixedText<58> kMissingIrq{"Program aborted...you must specify two valid interrupts.\r\n"};
constexpr FixedText<62> kRepeatedIrq{"Program aborted...you must specify two different interrupts.\r\n"};

constexpr u8 kResidentExitCode = 0;
constexpr u16 kStandardHandles = 5;  // input, output, error, auxiliary, printer

// A missing IRQ or the same IRQ twice ends the program before anything
// is changed.
void CheckIrqPair()
{
    if (!BothIrqsGiven()) {
        ErrorExit(kMissingIrq);
    }
    if (SameIrqTwice()) {
        ErrorExit(kRepeatedIrq);
    }
}

// Everything the handlers read about the pair and the port, the software
// vector into RedirectHandler's INT operand, and on a machine with one
// controller the handlers' accesses to port A1h taken out, before any
// vector is hooked.
void FillResidentBlock()
{
    ResidentBlock& block = residentBlock;
    const u8 com = ChosenCom();
    if (com != 0) {
        block.uartPort = PortBase(com);
        block.portSilenced = kFlagOn;
    }
    const u8 hardwareIrq = switchState.hardwareIrq;
    const u8 softwareIrq = switchState.softwareIrq;
    block.softwareIrq = softwareIrq;
    block.hardwareIrq = hardwareIrq;
    block.hardwareBit = MaskBitOfIrq(hardwareIrq);
    block.softwareBit = MaskBitOfIrq(softwareIrq);
    block.vectors[kHardwareRecord].vectorNumber = VectorOfIrq(hardwareIrq);
    softwareVector = VectorOfIrq(softwareIrq);
    if (machineClass.twoControllers == kFlagOff) {
        LeaveSecondaryPortsAlone();
    }
}

// The identifier search needs a handler on the multiplex vector;
// an empty one gets BareReturn, which answers every identifier with AL
// unchanged (00h: free).
void GiveMultiplexVectorAHandler()
{
    if (IsEmptyVector(GetVector(kMultiplexVector))) {
        DisableInterrupts();
        SetVector(kMultiplexVector, FarPointer{OffsetOf(BareReturn), ProgramSegment()});
        EnableInterrupts();
    }
}

// The first free identifier from C0h up becomes multiplexId; a copy
// answering first, or no free identifier, ends the program.
void TakeMultiplexIdentifier()
{
    const SearchResult search = SearchIdentifiers(SearchFor::kFreeIdentifierOrCopy);
    if (search.end == SearchEnd::kInstalledCopy) {
        FatalExit(kFatalAlreadyInstalled);
    }
    if (search.end == SearchEnd::kExhausted) {
        FatalExit(kFatalNoIdentifier);
    }
    residentBlock.multiplexId = search.identifier;
}

// A chosen port whose base is 0 is not accessed; uartPort stays 0
// and removal leaves every port alone too.
void SilenceChosenPort()
{
    ResidentBlock& block = residentBlock;
    if (block.portSilenced != kFlagOn || block.uartPort == 0) {
        return;
    }
    const SavedSerialRegisters saved = SilenceSerialPort(block.uartPort);
    block.savedIer = saved.interruptEnable;
    block.savedMcr = saved.modemControl;
}

// The stand-in previous handler for a record whose vector is empty, or the
// empty vector itself where chaining to 0000h:0000h cannot happen. An empty
// hardware vector gets EndDeviceInterrupt, so that a suspended or stopped
// copy ends the device's interrupt on its own controller; an empty mouse
// vector gets BareReturn, so that MouseGate, once opened by RemoveRequest,
// returns every call unchanged.
FarPointer StandInFor(unsigned record, u16 segment)
{
    if (record == kHardwareRecord) {
        return FarPointer{OffsetOf(EndDeviceInterrupt), segment};
    }
    if (record == kMouseRecord) {
        return FarPointer{OffsetOf(BareReturn), segment};
    }
    return kEmptyVector;
}

// With interrupts disabled throughout: the device line's mask state is
// recorded for the removal, then timer, hardware IRQ, multiplex, and with /M
// the mouse vector are hooked, each record's previousHandler stored before
// its vector leads to the record's handler. Leaves interrupts disabled.
void HookVectors()
{
    ResidentBlock& block = residentBlock;
    const u16 segment = ProgramSegment();
    DisableInterrupts();
    DeviceLineMaskedFlag() = IsLineMasked(block.hardwareIrq) ? kFlagOn : kFlagOff;
    unsigned count = kMouseRecord;
    if (switchState.mouseFlag != kFlagOff) {
        count = kVectorRecordCount;
        block.mouseGateHooked = kFlagOn;
    }
    for (unsigned i = 0; i < count; ++i) {
        VectorRecord& record = block.vectors[i];
        FarPointer previous = GetVector(record.vectorNumber);
        if (IsEmptyVector(previous)) {
            previous = StandInFor(i, segment);
        }
        record.previousHandler = previous;
        SetVector(record.vectorNumber, FarPointer{record.handlerEntry, segment});
    }
}

// DOS closes a program's handles when it exits, but not when it stays
// resident: a copy started with redirected output would keep the file table
// entry its standard handles point at for good. The copy uses no handle, and
// nothing is written after this.
void CloseStandardHandles()
{
    for (u16 handle = 0; handle < kStandardHandles; ++handle) {
        CloseHandle(handle);
    }
}

// An environment segment of 0000h means there is no block to free. A block
// DOS refuses to release costs only its own memory, so the installation goes
// on whatever DOS answers.
void ReleaseEnvironment()
{
    const u16 environment = FarReadWord(pspSegment, kPspEnvironmentSegment);
    if (environment != 0) {
        static_cast<void>(FreeMemory(environment));
    }
}

}  // namespace

[[noreturn]] void Installer()
{
    CheckIrqPair();
    FillResidentBlock();
    residentBlock.residentPsp = pspSegment;
    GiveMultiplexVectorAHandler();
    TakeMultiplexIdentifier();
    SilenceChosenPort();
    HookVectors();
    EnableInterrupts();

    // The guards stay on until the last DOS call before staying resident:
    // DOS looks for Ctrl-C during console output, and with BREAK on also in
    // every close and memory release, and ending the program there would
    // leave the hooked vectors pointing into memory that DOS then frees.
    WriteInstallationReport(residentBlock.hardwareIrq, residentBlock.softwareIrq);
    CloseStandardHandles();
    ReleaseEnvironment();
    BreakGuardOff();
    KeepResident(kResidentParagraphs, kResidentExitCode);
}

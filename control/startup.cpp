// StartUp: everything from the entry up to the dispatch, in a fixed order.
// Only the flags and the port addresses entered by ZULCOMn variables survive
// the environment pass; a variable's IRQ and port switches never reach the
// installer.
#include "config/config.h"
#include "console/console.h"
#include "control/program.h"
#include "control/startup_texts.h"
#include "machine/machine.h"
#include "machine/program_segment_prefix.h"
#include "machine/program_segments.h"

namespace {

// Clears what the environment pass may have left that the command line must
// set for itself.
void ResetSwitchSlots()
{
    switchState.currentCom = 0;
    switchState.portAddress = 0;
    switchState.firstPort = 0;
    switchState.secondPort = 0;
    switchState.hardwareIrq = 0;
    switchState.softwareIrq = 0;
}

}  // namespace

// Returns with SwitchState and MachineClass filled and the break guards on;
// every other outcome ends in ErrorExit. A switch error hides a help request,
// and a help request hides /D.
void StartUp()
{
    // pspSegment was kept by the entry stub before any C++ ran.
    DetectMachineClass();  // before anything is written
    ClearScreen();
    KeyboardProbe();
    ShowBanner();
    EnvironmentPass();
    ResetSwitchSlots();
    if (switchState.errorFlag == kFlagOn) {
        ErrorExit(environmentErrorText, kEnvironmentErrorBytes);
    }

    // The parser reads a length byte above 127 as 127, the size of the field.
    SwitchParser(FarPointer{kPspTailText, pspSegment}, FarReadByte(pspSegment, kPspTailLength));
    if (switchState.errorFlag == kFlagOn) {
        ErrorExit(switchErrorText, kSwitchErrorBytes);
    }
    if (switchState.helpFlag == kFlagOn) {
        ErrorExit(usageText, kUsageTextBytes);
    }
    BreakGuardOn();
}

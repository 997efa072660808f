// The machine class: one or two interrupt controllers, ISA or Micro Channel,
// from the BIOS system configuration table.
#include "config/config.h"
#include "machine/machine.h"

// Offsets in the SystemConfigurationTable.
inline constexpr u16 kModelByte = 0x02;
inline constexpr u16 kFeatureByte1 = 0x05;

// Model bytes above this one (FDh PCjr, FEh XT, FFh PC) have one controller.
inline constexpr u8 kLastTwoControllerModel = 0xFC;
// Feature information byte 1, bit 1: Micro Channel bus.
inline constexpr u8 kFeatureMicroChannel = 0x02;

// Two controllers and the ISA bus until DetectMachineClass says otherwise.
constinit MachineClass machineClass = {kFlagOn, kBusIsa};

// Sets machineClass once, before anything is written. A BIOS without
// interrupt 15h function C0h (carry set, or AH = 80h or 86h) leaves the
// class of an AT: two controllers, ISA bus.
void DetectMachineClass()
{
    machineClass.twoControllers = kFlagOn;
    machineClass.busType = kBusIsa;

    const SystemConfiguration configuration = GetSystemConfiguration();
    if (!configuration.supported) {
        return;
    }
    const FarPointer table = configuration.table;
    const u8 model = FarReadByte(table.segment, static_cast<u16>(table.offset + kModelByte));
    const u8 features = FarReadByte(table.segment, static_cast<u16>(table.offset + kFeatureByte1));

    if (model > kLastTwoControllerModel) {
        machineClass.twoControllers = kFlagOff;
    }
    if (features & kFeatureMicroChannel) {
        machineClass.busType = kBusMicroChannel;
    }
}

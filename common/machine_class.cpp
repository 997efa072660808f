// The machine class: one or two interrupt controllers, ISA or Micro Channel,
// from the BIOS system configuration table.
#include "common/machine_class.h"
#include "machine/machine.h"

// Offsets in the SystemConfigurationTable.
inline constexpr u16 kModelByte = 0x02;
inline constexpr u16 kFeatureByte1 = 0x05;

// The model bytes of machines with one controller: FFh the PC, FEh the XT,
// FDh the PCjr, FBh the 1986 XT, FAh the 8086 PS/2 models 25 and 30, F9h the
// PC Convertible. FCh (the AT and its kin) and the rest have two.
static bool OneControllerModel(u8 model)
{
    return model >= 0xFD || (model >= 0xF9 && model <= 0xFB);
}
// Feature information byte 1, bit 1: Micro Channel bus.
inline constexpr u8 kFeatureMicroChannel = 0x02;

// Two controllers and the ISA bus until DetectMachineClass says otherwise.
constinit MachineClass machineClass = {kFlagOn, kBusIsa};

// Sets machineClass once, before anything is written. A BIOS without
// interrupt 15h function C0h (carry set, or AH = 80h or 86h) is an ISA
// machine as old as its processor: the PC and the XT (8088, 8086) have one
// controller, the first AT (286) two.
void DetectMachineClass()
{
    machineClass.twoControllers = kFlagOn;
    machineClass.busType = kBusIsa;

    const SystemConfiguration configuration = GetSystemConfiguration();
    if (!configuration.supported) {
        if (!ProcessorIs286OrLater()) {
            machineClass.twoControllers = kFlagOff;
        }
        return;
    }
    const FarPointer table = configuration.table;
    const u8 model = FarReadByte(table.segment, static_cast<u16>(table.offset + kModelByte));
    const u8 features = FarReadByte(table.segment, static_cast<u16>(table.offset + kFeatureByte1));

    if (OneControllerModel(model)) {
        machineClass.twoControllers = kFlagOff;
    }
    if (features & kFeatureMicroChannel) {
        machineClass.busType = kBusMicroChannel;
    }
}

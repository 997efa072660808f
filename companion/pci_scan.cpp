// Every loop is bounded: at most 256 buses of 32 devices of 8 functions.
#include "companion/pci_scan.h"

#include "machine/machine.h"

namespace {

constexpr u16 kPciSignature = 0x4350;  // "PC" of EDX = "PCI "
constexpr u16 kDevices = 32;
constexpr u16 kFunctions = 8;
constexpr u16 kNoVendor = 0xFFFF;

constexpr u16 kVendorId = 0x00;
constexpr u16 kDeviceId = 0x02;
constexpr u16 kSubclass = 0x0A;
constexpr u16 kClassCode = 0x0B;
constexpr u16 kHeaderType = 0x0E;
constexpr u16 kInterruptLine = 0x3C;
constexpr u16 kInterruptPin = 0x3D;
constexpr u8 kMultiFunction = 0x80;
constexpr u8 kHighestLine = 15;

constexpr u8 kStorageClass = 0x01;
constexpr u8 kIdeSubclass = 0x01;

constexpr u16 kElcrPrimary = 0x4D0;
constexpr u16 kElcrSecondary = 0x4D1;

bool Succeeded(u32 read)
{
    return static_cast<u16>(read >> 16) == 0;
}

// A byte of the function's space; FFh when the BIOS refused. Selected in 16
// bits: clang's MSP430 back end leaves a select between bytes unmasked.
u16 ConfigByte(u16 busDevFn, u16 offset)
{
    const u32 read = PciReadConfigByte(busDevFn, offset);
    return Succeeded(read) ? static_cast<u16>(read) & 0xFF : 0xFF;
}

u16 ConfigWord(u16 busDevFn, u16 offset)
{
    const u32 read = PciReadConfigWord(busDevFn, offset);
    return Succeeded(read) ? static_cast<u16>(read) : kNoVendor;
}

bool BiosAnswers(u8& lastBus)
{
    PciBiosAnswer answer{0, 0xFF, 0, 0, 1};
    PciBiosCall(&answer);
    lastBus = answer.lastBus;
    return answer.carry == 0 && answer.status == 0 && answer.signature == kPciSignature;
}

void Keep(PciMachine& machine, const PciDevice& device)
{
    machine.deviceLines = static_cast<u16>(machine.deviceLines | (1u << device.irq));
    if (machine.count == kMostPciDevices) {
        machine.more = true;
        return;
    }
    machine.devices[machine.count++] = device;
}

// One function that answered: its class, and its line when it has one.
void Look(PciMachine& machine, u16 busDevFn, u16 vendor)
{
    const u8 classCode = ConfigByte(busDevFn, kClassCode);
    const u8 subclass = ConfigByte(busDevFn, kSubclass);
    if (classCode == kStorageClass && subclass == kIdeSubclass) {
        machine.ideController = true;
    }
    const u8 pin = ConfigByte(busDevFn, kInterruptPin);
    const u8 line = ConfigByte(busDevFn, kInterruptLine);
    if (pin == 0 || line > kHighestLine) {
        return;
    }
    Keep(machine, PciDevice{busDevFn, vendor, ConfigWord(busDevFn, kDeviceId), classCode, subclass, line});
}

void ScanDevice(PciMachine& machine, u16 bus, u16 device)
{
    u16 functions = 1;
    for (u16 function = 0; function < functions; ++function) {
        const u16 busDevFn = static_cast<u16>(bus << 8 | device << 3 | function);
        const u16 vendor = ConfigWord(busDevFn, kVendorId);
        if (vendor == kNoVendor) {
            continue;
        }
        if (function == 0 && (ConfigByte(busDevFn, kHeaderType) & kMultiFunction) != 0) {
            functions = kFunctions;
        }
        Look(machine, busDevFn, vendor);
    }
}

}  // namespace

void ScanPci(PciMachine& machine)
{
    machine.present = false;
    machine.ideController = false;
    machine.deviceLines = 0;
    machine.count = 0;
    machine.more = false;
    u8 lastBus = 0;
    if (!ProcessorIs386OrLater() || !BiosAnswers(lastBus)) {
        return;
    }
    machine.present = true;
    for (u16 bus = 0; bus <= lastBus; ++bus) {
        for (u16 device = 0; device < kDevices; ++device) {
            ScanDevice(machine, bus, device);
        }
    }
}

u16 ReadTriggerModes()
{
    const u8 primary = ReadPortAndDelay(kElcrPrimary);
    const u8 secondary = ReadPortAndDelay(kElcrSecondary);
    return static_cast<u16>(secondary << 8 | primary);
}

// Short names of the PCI class codes (and of the subclasses a DOS user looks
// for), at most 11 characters.
#include "companion/pci_names.h"

#include "companion/output.h"

namespace {

constexpr u16 kRowIndent = 5;
constexpr u16 kNameColumn = 11;

struct ClassName {
    u8 classCode;
    u8 subclass;  // kAnySubclass: the whole class
    Text name;
};

constexpr u8 kAnySubclass = 0xFF;

// The first row that fits wins: subclasses before their class.
constexpr ClassName kClassNames[] = {
    {0x01, 0x01, "IDE"},
    {0x01, 0x06, "SATA"},
    {0x01, kAnySubclass, "storage"},
    {0x02, kAnySubclass, "network"},
    {0x03, kAnySubclass, "display"},
    {0x04, 0x01, "audio"},
    {0x04, kAnySubclass, "multimedia"},
    {0x05, kAnySubclass, "memory"},
    {0x06, kAnySubclass, "bridge"},
    {0x07, 0x00, "serial"},
    {0x07, 0x01, "parallel"},
    {0x07, 0x03, "modem"},
    {0x07, kAnySubclass, "comms"},
    {0x08, kAnySubclass, "system"},
    {0x09, kAnySubclass, "input"},
    {0x0A, kAnySubclass, "docking"},
    {0x0B, kAnySubclass, "processor"},
    {0x0C, 0x03, "USB"},
    {0x0C, kAnySubclass, "serial bus"},
    {0x0D, kAnySubclass, "wireless"},
};

void WriteClassName(u8 classCode, u8 subclass)
{
    for (const ClassName& row : kClassNames) {
        if (row.classCode == classCode && (row.subclass == subclass || row.subclass == kAnySubclass)) {
            Write(row.name);
            WriteBlanks(static_cast<u16>(kNameColumn + 1 - row.name.length));
            return;
        }
    }
    Write("class ");
    WriteHex(classCode, 2);
    Write("h");
    WriteBlanks(kNameColumn + 1 - 9);
}

}  // namespace

void WritePciDeviceRow(const PciDevice& device)
{
    WriteBlanks(kRowIndent);
    Write("PCI ");
    WriteHex(static_cast<u16>(device.busDevFn >> 8), 2);
    Write(":");
    WriteHex(static_cast<u16>((device.busDevFn >> 3) & 0x1F), 2);
    Write(".");
    WriteHex(static_cast<u16>(device.busDevFn & 7), 1);
    Write("  ");
    WriteClassName(device.classCode, device.subclass);
    WriteHex(device.vendor, 4);
    Write(":");
    WriteHex(device.deviceId, 4);
    WriteLineEnd();
}

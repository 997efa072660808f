// The PCI BIOS's int 1Ah functions, configuration mechanism #1 and the
// edge/level control registers, as a program meets them; and none of them
// on a machine without a PCI BIOS.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

PciFunction NetworkCard() {
    PciFunction f;
    f.device = 0x0B;
    f.vendor = 0x10EC;
    f.deviceId = 0x8139;
    f.classCode = 0x02;
    f.progIf = 0x00;
    f.interruptLine = 11;
    f.interruptPin = 1;
    return f;
}

TEST(Pci, BiosFunctionsMechanismOneAndElcr) {
    MachineConfig c;
    c.pci.biosPresent = true;
    c.pci.lastBus = 2;
    c.pci.elcr = 0x0820;
    PciFunction audio;
    audio.device = 0x0C;
    PciFunction usb = audio;
    usb.function = 1;
    c.pci.functions = {NetworkCard(), audio, usb};
    Machine m(c);
    const RunResult r = test::runFixture(m, "pci.com");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, Bytes({0,    0x01, 0x00, 0x10, 0x02, 0x02, 0x00,        // B101h: no carry, AX, BX, CX
                                'P',  'C',  'I',  ' ',  0x00, 0xD0, 0x0F, 0x00,  // EDX, EDI
                                0,    0x08, 0x00, 0x0B, 0x00,                    // B108h 3Ch: the line
                                0,    0x09, 0x00, 0xEC, 0x10,                    // B109h 00h: the vendor
                                1,    0x09, 0x87,                                // B109h 01h: bad register
                                0x00, 0x00, 0x00, 0x02,                          // CFCh: revision .. class
                                0x80,                                            // CFEh: multi-function header
                                0x20, 0x08}));                                   // 4D0h, 4D1h
}

// Without a PCI BIOS int 1Ah AH=B1h changes nothing, and the ports are
// empty.
TEST(Pci, NothingWithoutAPciBios) {
    Machine m;
    const RunResult r = test::runFixture(m, "pci.com");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    ASSERT_EQ(r.console.size(), 35u);
    EXPECT_EQ(r.console.substr(0, 5), Bytes({0, 0x01, 0xB1, 0x00, 0x00}));
    EXPECT_EQ(r.console.substr(28), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// A missing ELCR reads FFh on a PCI machine.
TEST(Pci, MissingElcrReadsFFh) {
    MachineConfig c;
    c.pci.biosPresent = true;
    c.pci.elcr.reset();
    Machine m(c);
    const RunResult r = test::runFixture(m, "pci.com");
    ASSERT_EQ(r.console.size(), 35u);
    EXPECT_EQ(r.console.substr(33), Bytes({0xFF, 0xFF}));
}

}  // namespace
}  // namespace pcsim

// /IRQ on a PCI machine: the trigger column from the edge/level control
// registers, the PCI devices under the line their interrupt line register
// names, the lines that look free; and on a machine without a PCI BIOS (or
// without a 386) the table as ever, with 4D0h and 4D1h never touched.
#include <gtest/gtest.h>

#include <cstdio>

#include "companion/veloctl_run.h"

namespace velotar::companion {
namespace {

using pcsim::Ending;
using pcsim::Machine;
using pcsim::PciFunction;

const std::string kPlainHeading = "IRQ  Vector  Handler    Mask    In service  Owner\r\n";
const std::string kTriggerHeading = "IRQ  Vector  Handler    Mask    In service  Trigger  Owner\r\n";

std::uint8_t VectorOf(int irq)
{
    return static_cast<std::uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + irq - 8);
}

// A row of a machine whose masks are all open, nothing in service and every
// handler the BIOS's.
std::string Row(const Machine& m, int irq, const char* trigger)
{
    const pcsim::FarPtr handler = m.vector(VectorOf(irq));
    char text[128];
    if (trigger == nullptr) {
        std::snprintf(text, sizeof text, "%3d  %02Xh     %04X:%04X  open    no          ROM\r\n", irq, VectorOf(irq),
                      handler.segment, handler.offset);
    } else {
        std::snprintf(text, sizeof text, "%3d  %02Xh     %04X:%04X  open    no          %-7s  ROM\r\n", irq,
                      VectorOf(irq), handler.segment, handler.offset, trigger);
    }
    return text;
}

PciFunction Function(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t vendor,
                     std::uint16_t id, std::uint8_t classCode, std::uint8_t subclass, std::uint8_t line,
                     std::uint8_t pin)
{
    PciFunction f;
    f.bus = bus;
    f.device = device;
    f.function = function;
    f.vendor = vendor;
    f.deviceId = id;
    f.classCode = classCode;
    f.subclass = subclass;
    f.interruptLine = line;
    f.interruptPin = pin;
    return f;
}

struct PciCase {
    const char* name;
    pcsim::CpuKind cpu;
    pcsim::PciConfig pci;
    // Per line: the trigger shown (null without the column), then the rows
    // under it.
    std::vector<std::pair<const char*, std::string>> lines;
    std::string free;
};

void PrintTo(const PciCase& c, std::ostream* out)
{
    *out << c.name;
}

pcsim::PciConfig Bios(std::vector<PciFunction> functions, std::optional<std::uint16_t> elcr, std::uint8_t lastBus = 0)
{
    pcsim::PciConfig pci;
    pci.biosPresent = true;
    pci.functions = std::move(functions);
    pci.elcr = elcr;
    pci.lastBus = lastBus;
    return pci;
}

std::vector<std::pair<const char*, std::string>> Lines(const char* trigger)
{
    return std::vector<std::pair<const char*, std::string>>(16, {trigger, ""});
}

PciCase TwoLinesOneLevel()
{
    PciCase c{"TwoLinesOneLevel", pcsim::CpuKind::i386,
              Bios({Function(0, 0x0B, 0, 0x10EC, 0x8139, 0x02, 0x00, 11, 1),
                    Function(0, 0x0D, 0, 0x5333, 0x8811, 0x03, 0x00, 9, 1)},
                   0x0800),
              Lines("edge"), "IRQ 5, 7, 10, 12, 14 and 15"};
    c.lines[9].second = "     PCI 00:0D.0  display     5333:8811\r\n";
    c.lines[11] = {"level", "     PCI 00:0B.0  network     10EC:8139\r\n"};
    return c;
}

// Functions 0 and 1 of one device on one line, one per row; function 2 of
// a device whose function 0 does not say multi-function is never asked, nor
// function 1 of a device without function 0.
PciCase MultiFunction()
{
    PciCase c{"MultiFunction", pcsim::CpuKind::i386,
              Bios({Function(0, 0x0C, 0, 0x1274, 0x5000, 0x04, 0x01, 10, 1),
                    Function(0, 0x0C, 1, 0x1274, 0x5001, 0x0C, 0x03, 10, 2),
                    Function(0, 0x11, 1, 0x8086, 0x7020, 0x0C, 0x03, 5, 1)},
                   0x0400),
              Lines("edge"), "IRQ 5, 7, 9, 11, 12, 14 and 15"};
    c.lines[10] = {"level",
                   "     PCI 00:0C.0  audio       1274:5000\r\n"
                   "     PCI 00:0C.1  USB         1274:5001\r\n"};
    return c;
}

// Pin 0 (the IDE controller in compatibility mode: its line register says
// 14 but it uses no PCI interrupt), a line register of FFh and one above 15:
// no line. The IDE controller takes 15; a second bus is scanned; the ELCR is
// not there.
PciCase NoLines()
{
    PciCase c{"NoLinesAndNoElcr", pcsim::CpuKind::i386,
              Bios({Function(0, 0x01, 0, 0x8086, 0x7010, 0x01, 0x01, 14, 0),
                    Function(0, 0x02, 0, 0x8086, 0x1229, 0x02, 0x00, 0xFF, 1),
                    Function(0, 0x03, 0, 0x8086, 0x1230, 0x02, 0x00, 0x20, 1),
                    Function(1, 0x00, 0, 0x10DE, 0x0020, 0x03, 0x00, 10, 1)},
                   std::nullopt, 1),
              Lines("unknown"), "IRQ 5, 7, 9, 11, 12 and 14"};
    c.lines[10].second = "     PCI 01:00.0  display     10DE:0020\r\n";
    return c;
}

PciCase WithoutPciBios()
{
    return PciCase{"WithoutPciBios", pcsim::CpuKind::i386, pcsim::PciConfig{}, Lines(nullptr),
                   "IRQ 5, 7, 9-12, 14 and 15"};
}

// A 286 is never asked: int 1Ah AH=B1h means other things before the 386.
PciCase PciBiosOnA286()
{
    return PciCase{"PciBiosOnA286", pcsim::CpuKind::i286,
                   Bios({Function(0, 0x0B, 0, 0x10EC, 0x8139, 0x02, 0x00, 11, 1)}, 0x0800), Lines(nullptr),
                   "IRQ 5, 7, 9-12, 14 and 15"};
}

class PciTable : public ::testing::TestWithParam<PciCase> {};

TEST_P(PciTable, TriggerDevicesAndFreeLines)
{
    const PciCase& c = GetParam();
    pcsim::MachineConfig config;
    config.cpu = c.cpu;
    config.pci = c.pci;
    config.pci.markMultiFunction = false;
    if (c.name == std::string("MultiFunction")) {
        config.pci.functions[0].headerType = 0x80;
    }
    Machine m(config);
    pcsim::HandlerWatch& bios = m.watchVector(0x1A);
    const std::uint64_t from = m.instructions();

    const test::VelotarOutcome run = RunVeloctl(m, "/IRQ");
    ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
    EXPECT_EQ(run.result.exitCode, 2);
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;

    const bool shown = c.lines[0].first != nullptr;
    std::string expected = shown ? kTriggerHeading : kPlainHeading;
    for (int irq = 0; irq < 16; ++irq) {
        expected += Row(m, irq, c.lines[irq].first) + c.lines[irq].second;
    }
    expected += "\r\nLines that look free for a redirection: " + c.free + ".\r\n";
    EXPECT_EQ(run.result.console, expected);

    // The ELCR only on a PCI machine, and only read; nothing written to the
    // configuration ports.
    bool elcrRead = false;
    for (const pcsim::PortAccess& a : m.portLog().since(from)) {
        EXPECT_FALSE(a.isOut && ((a.port >= 0xCF8 && a.port <= 0xCFF) || a.port == 0x4D0 || a.port == 0x4D1))
            << std::hex << a.port;
        elcrRead |= a.port == 0x4D0 || a.port == 0x4D1;
    }
    EXPECT_EQ(elcrRead, shown);

    // Only B101h, B108h and B109h; and none at all below the 386.
    std::vector<std::uint16_t> asked;
    for (const pcsim::HandlerCall& call : bios.calls) {
        const std::uint16_t ax = call.entry.ax();
        if ((ax >> 8) == 0xB1) {
            EXPECT_TRUE(ax == 0xB101 || ax == 0xB108 || ax == 0xB109) << std::hex << ax;
            asked.push_back(call.entry.bx());
        }
    }
    EXPECT_EQ(asked.empty(), c.cpu != pcsim::CpuKind::i386);
    // Never a function 1-7 of a device whose function 0 says single, or is
    // not there.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), (0x11 << 3) | 1), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), (0x0B << 3) | 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Machines, PciTable,
                         ::testing::Values(WithoutPciBios(), PciBiosOnA286(), TwoLinesOneLevel(), MultiFunction(),
                                           NoLines()),
                         [](const auto& info) { return std::string(info.param.name); });

// Beside a copy on 11 -> 5: the redirection notes start in column 44 as
// without the trigger column, the PCI device under them, neither line looks
// free; suspended, the notes say so, and every line stays within 79
// columns.
TEST(PciTable, RedirectionNotesWithinTheLine)
{
    pcsim::MachineConfig config;
    config.pci = Bios({Function(0, 0x0B, 0, 0x10EC, 0x8139, 0x02, 0x00, 11, 1)}, 0x0800);
    Machine m(config);
    const std::uint16_t psp = InstallVelotar(m, "/I11 /I5");
    const std::string indent(44, ' ');
    struct Phase {
        const char* state;  // the tail that sets it
        std::string device;
        std::string software;
    };
    const Phase phases[] = {
        {"/ON", "redirected to IRQ 5 by Velotar", "receives IRQ 11 through Velotar"},
        {"/OFF", "suspended: to IRQ 5 by Velotar", "suspended: IRQ 11 through Velotar"},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.state);
        RunVeloctl(m, phase.state, {}, psp);
        const test::VelotarOutcome run = RunVeloctl(m, "/IRQ", {}, psp);
        EXPECT_TRUE(run.violations.empty()) << run.violationReport;
        const std::string& out = run.result.console;
        EXPECT_NE(
            out.find("  VELOTAR\r\n" + indent + phase.device + "\r\n" + "     PCI 00:0B.0  network     10EC:8139\r\n"),
            std::string::npos)
            << out;
        EXPECT_NE(out.find("ROM\r\n" + indent + phase.software + "\r\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\r\nLines that look free for a redirection: IRQ 7, 9, 10, 12, 14 and 15.\r\n"),
                  std::string::npos)
            << out;
        std::size_t start = 0;
        for (std::size_t end = out.find("\r\n"); end != std::string::npos; end = out.find("\r\n", start)) {
            EXPECT_LE(end - start, 79u) << out.substr(start, end - start);
            start = end + 2;
        }
    }
}

}  // namespace
}  // namespace velotar::companion

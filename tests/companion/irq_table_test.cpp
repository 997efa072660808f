// /IRQ on an AT with a copy on 10 -> 5: sixteen lines, each with its
// vector, the handler on it, mask, in-service bit and owner, and the
// redirection under the two lines it joins. The controllers are read with
// the request register selected again afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "companion/veloctl_run.h"
#include "harness/velotar_map.h"

namespace velotar::companion {
namespace {

using pcsim::Ending;
using pcsim::FarPtr;
using pcsim::Machine;

const std::string kHeading = "IRQ  Vector  Handler    Mask    In service  Owner\r\n";
const std::string kNoteIndent(44, ' ');

std::uint8_t VectorOf(int irq)
{
    return static_cast<std::uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + irq - 8);
}

std::string Row(int irq, FarPtr handler, bool masked, bool inService, const std::string& owner)
{
    char text[128];
    std::snprintf(text, sizeof text, "%3d  %02Xh     %04X:%04X  %-6s  %-10s  %s\r\n", irq, VectorOf(irq),
                  handler.segment, handler.offset, masked ? "masked" : "open", inService ? "yes" : "no", owner.c_str());
    return text;
}

std::uint16_t MapOffset(const std::string& symbol)
{
    return test::SymbolOffset(symbol);
}

// A routine that returns without an end-of-interrupt: its line stays in
// service.
pcsim::RoutineScript NoEoi()
{
    return pcsim::RoutineScript{};
}

// The port accesses VELOCTL itself (code in its image segment) made since
// `from` to ports first..last.
std::vector<pcsim::PortAccess> AccessesBy(const Machine& m, std::uint16_t psp, std::uint64_t from, std::uint16_t first,
                                          std::uint16_t last)
{
    std::vector<pcsim::PortAccess> accesses;
    for (const pcsim::PortAccess& a : m.portLog().since(from)) {
        if (a.port >= first && a.port <= last && a.at.segment == psp + 0x10) {
            accesses.push_back(a);
        }
    }
    return accesses;
}

// VELOCTL's writes to the two command ports, in order.
std::vector<std::pair<std::uint16_t, std::uint32_t>> CommandWritesBy(const Machine& m, std::uint16_t psp,
                                                                     std::uint64_t from)
{
    std::vector<std::pair<std::uint16_t, std::uint32_t>> writes;
    for (const pcsim::PortAccess& a : AccessesBy(m, psp, from, 0x20, 0xA0)) {
        if (a.isOut && (a.port == 0x20 || a.port == 0xA0)) {
            writes.emplace_back(a.port, a.value);
        }
    }
    return writes;
}

struct Scene {
    Machine machine;
    std::uint16_t copy = 0;
    FarPtr freeMemory{};
    FarPtr stuck7{};
    FarPtr stuck15{};
    explicit Scene(const pcsim::MachineConfig& config) : machine(config)
    {
        Machine& m = machine;
        stuck7 = m.installRoutine(0x0F, NoEoi()).entry;
        stuck15 = m.installRoutine(0x77, NoEoi()).entry;
        copy = InstallVelotar(m, "/I10 /I5");
        // IRQ 7, then IRQ 15 (which puts the primary's line 2 in service
        // too), each left in service by a handler without an EOI.
        m.raiseIrq(7);
        EXPECT_EQ(m.idle(20'000).ending, Ending::BudgetExhausted);
        m.raiseIrq(15);
        EXPECT_EQ(m.idle(20'000).ending, Ending::BudgetExhausted);
        // IRQ 3 and 12 masked; the copy keeps 10 following 5 (open).
        m.picDevice().write(0x21, 0x08);
        m.picDevice().write(0xA1, 0x10);
        // The top of the last block, free also while VELOCTL runs below it.
        const pcsim::MemoryBlock last = m.memoryChain().back();
        EXPECT_TRUE(last.isFree());
        freeMemory = FarPtr{static_cast<std::uint16_t>(last.segment() + last.paragraphs - 0x10), 0x0010};
        m.setVector(0x0B, FarPtr{0x0000, 0x0000});
        m.setVector(0x0C, freeMemory);
        m.setVector(0x0E, FarPtr{0x0000, 0x0600});  // below the first memory control block
        // The in-service register selected, as a careless program might leave it.
        m.picDevice().write(0x20, 0x0B);
        m.picDevice().write(0xA0, 0x0B);
    }
};

std::string ExpectedTable(const Scene& s, const Machine& m, const std::string& copyOwner)
{
    const FarPtr copyTimer{BlockSegment(s.copy), MapOffset("MaskFollower")};
    const FarPtr copyIrq10{BlockSegment(s.copy), MapOffset("RedirectHandler")};
    std::string table = kHeading;
    for (int irq = 0; irq < 16; ++irq) {
        const FarPtr handler = m.vector(VectorOf(irq));
        const bool masked = irq == 3 || irq == 12;
        const bool inService = irq == 2 || irq == 7 || irq == 15;
        std::string owner = "ROM";
        if (irq == 0) {
            EXPECT_EQ(handler, copyTimer);
            owner = copyOwner;
        } else if (irq == 3) {
            owner = "none";
        } else if (irq == 4) {
            owner = "free memory";
        } else if (irq == 6) {
            owner = "DOS";
        } else if (irq == 7 || irq == 15) {
            // The scaffold area, outside every block.
            EXPECT_EQ(handler, irq == 7 ? s.stuck7 : s.stuck15);
        } else if (irq == 10) {
            EXPECT_EQ(handler, copyIrq10);
            owner = copyOwner;
        } else {
            EXPECT_EQ(handler.segment, 0xF000) << "IRQ " << irq;
        }
        table += Row(irq, handler, masked, inService, owner);
        if (irq == 5) {
            table += kNoteIndent + "receives IRQ 10 through Velotar\r\n";
        }
        if (irq == 10) {
            table += kNoteIndent + "redirected to IRQ 5 by Velotar\r\n";
        }
    }
    // Not 3 and 4 (COM2 and COM1), 6 (the floppy drive), 5 and 10 (the
    // copy's pair), 4, 7 and 15 (handlers in free memory and outside every
    // block).
    return table + "\r\nLines that look free for a redirection: IRQ 9, 11, 12 and 14.\r\n";
}

TEST(IrqTable, LinesAndOwnersOnTwoControllersWithACopy)
{
    Scene s{pcsim::MachineConfig{}};
    Machine& m = s.machine;
    const pcsim::PicState before = m.pic();
    const std::uint64_t from = m.instructions();

    const test::VelotarOutcome run = RunVeloctl(m, "/IRQ", {}, s.copy);
    ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;
    EXPECT_EQ(run.result.console, ExpectedTable(s, m, "VELOTAR"));

    // In-service through 0Bh, then the request register again through 0Ah,
    // on both controllers; the registers themselves unchanged.
    using Write = std::pair<std::uint16_t, std::uint32_t>;
    EXPECT_EQ(CommandWritesBy(m, run.result.psp, from),
              (std::vector<Write>{{0x20, 0x0B}, {0xA0, 0x0B}, {0x20, 0x0A}, {0xA0, 0x0A}}));
    EXPECT_FALSE(m.picDevice().primary().readsIsr());
    EXPECT_FALSE(m.picDevice().secondary().readsIsr());
    EXPECT_EQ(m.pic(), before);
}

// DOS 2 and 3 keep no names in the memory control blocks: the owner is
// named by its PSP segment.
TEST(IrqTable, OwnerIsThePspSegmentUnderDos3)
{
    pcsim::MachineConfig config;
    config.dos = pcsim::dos_version::v33;
    Scene s{config};
    char psp[16];
    std::snprintf(psp, sizeof psp, "PSP %04Xh", s.copy);
    const test::VelotarOutcome run = RunVeloctl(s.machine, "/irq", {}, s.copy);
    EXPECT_EQ(run.result.console, ExpectedTable(s, s.machine, psp));
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;
}

// A PC or XT: lines 0-7 only, and the absent secondary's ports untouched.
TEST(IrqTable, OneControllerShowsEightLines)
{
    pcsim::MachineConfig config;
    config.board = pcsim::Board::Xt;
    config.systemConfig.model = 0xFE;
    Machine m(config);
    const std::uint64_t from = m.instructions();
    const test::VelotarOutcome run = RunVeloctl(m, "/IRQ");
    ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
    EXPECT_EQ(run.result.exitCode, 2);
    std::istringstream lines(run.result.console);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        all.push_back(line);
    }
    ASSERT_EQ(all.size(), 11u) << run.result.console;
    EXPECT_EQ(all[8].substr(0, 3), "  7");
    // COM1, COM2 and the floppy drive take 3, 4 and 6.
    EXPECT_EQ(all[10], "Lines that look free for a redirection: IRQ 2, 5 and 7.\r");
    EXPECT_TRUE(AccessesBy(m, run.result.psp, from, 0xA0, 0xA1).empty());
    EXPECT_FALSE(AccessesBy(m, run.result.psp, from, 0x20, 0x21).empty());
}

// On an XT with a copy installed, neither VELOCTL's status, its table nor
// its card probe, nor the copy's handlers on the ticks between them, go near
// ports A0h-BFh, the XT's NMI mask register: it keeps its power-on 80h.
TEST(IrqTable, NoReportTouchesTheNmiMaskOfAnXt)
{
    pcsim::MachineConfig config = pcsim::xtMachine();
    config.timerPeriod = 5000;
    Machine m(config);
    const std::uint16_t copy = InstallVelotar(m, "/I3 /I4");
    for (const char* tail : {"", "/IRQ", "/SB"}) {
        SCOPED_TRACE(tail);
        const test::VelotarOutcome run = RunVeloctl(m, tail, {"BLASTER=A220 I5 D1"}, copy);
        ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
        EXPECT_TRUE(run.violations.empty()) << run.violationReport;
        EXPECT_FALSE(run.result.console.empty());
        m.idle(20000);
    }
    EXPECT_GT(m.timerTicks(), 4u);
    EXPECT_TRUE(m.portLog().forRange(0xA0, 0xBF).empty());
    EXPECT_EQ(m.nmiMask(), std::optional<std::uint8_t>(0x80));
}

// The original PC's BIOS has no int 15h C0h: on its 8088, every newer
// instruction trapped, the table has one controller's eight lines.
TEST(IrqTable, PcWithoutConfigurationServiceShowsEightLines)
{
    pcsim::MachineConfig config = pcsim::xtMachine();
    config.systemConfig.supported = false;
    Machine m(config);
    const test::VelotarOutcome run = RunVeloctl(m, "/IRQ");
    ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
    EXPECT_EQ(run.result.exitCode, 2);
    EXPECT_EQ(std::count(run.result.console.begin(), run.result.console.end(), '\n'), 11) << run.result.console;
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;
}

}  // namespace
}  // namespace velotar::companion

// One installation from start to resident copy: "/I5 /I4 /1 /M" as a user
// would type it, and what the machine shows afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "install/scenario.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::FarPtr;
using pcsim::Machine;

const std::set<std::uint8_t> kHookedVectors{0x08, 0x0D, 0x2F, 0x33};

pcsim::MachineConfig RoadConfig()
{
    pcsim::MachineConfig config = ConfigWithArmedCom1();
    config.mouseDriver = true;
    return config;
}

bool BlockIsFree(const std::vector<pcsim::MemoryBlock>& chain, std::uint16_t segment)
{
    for (const pcsim::MemoryBlock& b : chain) {
        if (segment >= b.segment() && segment < b.segment() + b.paragraphs) {
            return b.isFree();
        }
    }
    return false;
}

TEST(Installation, RoadOfOneInstallationWithComOneAndMouseGate)
{
    Machine m{RoadConfig()};
    // The software's routine on IRQ 4 (vector 0Ch), installed before Velotar.
    pcsim::SoftwareRoutine& software = m.installRoutine(0x0C, pcsim::RoutineScript().recordRegisters().eoiPrimary());
    const pcsim::VectorTable before = m.vectors();
    pcsim::HandlerWatch& dos = m.watchVector(0x21);
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, "/I5 /I4 /1 /M");

    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe() << "\n" << r.console;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.residentParagraphs, 0x31);
    const std::string report = InstallReport(5, 4);
    ASSERT_GE(r.console.size(), report.size());
    EXPECT_EQ(r.console.substr(r.console.size() - report.size()), report);

    const ResidentBlock block = ReadBlock(m, r.psp);
    EXPECT_EQ(block.multiplexId, 0xC0);
    EXPECT_EQ(block.hardwareIrq, 5);
    EXPECT_EQ(block.softwareIrq, 4);
    EXPECT_EQ(block.hardwareBit, 0x0020);
    EXPECT_EQ(block.softwareBit, 0x0010);
    EXPECT_EQ(block.residentPsp, r.psp);
    EXPECT_EQ(block.mouseGateHooked, 0xFF);
    EXPECT_EQ(block.passThrough, 0x00);
    EXPECT_EQ(block.removeRequested, 0x00);
    EXPECT_EQ(block.portSilenced, 0xFF);
    EXPECT_EQ(block.uartPort, 0x3F8);
    EXPECT_EQ(block.savedIer, kArmedIer);
    EXPECT_EQ(block.savedMcr, kArmedMcr);
    EXPECT_EQ(m.readByte(ProgramSymbol(r.psp, "softwareVector")), 0x0C);

    // COM1 silenced: IER read, cleared; MCR read, written back without OUT2.
    const std::vector<pcsim::PortAccess> com1 = m.portLog().since(start);
    std::vector<pcsim::PortAccess> uart;
    std::copy_if(com1.begin(), com1.end(), std::back_inserter(uart),
                 [](const pcsim::PortAccess& a) { return a.port >= 0x3F8 && a.port <= 0x3FF; });
    ASSERT_EQ(uart.size(), 4u);
    EXPECT_TRUE(!uart[0].isOut && uart[0].port == 0x3F9);
    EXPECT_TRUE(uart[1].isOut && uart[1].port == 0x3F9 && uart[1].value == 0x00);
    EXPECT_TRUE(!uart[2].isOut && uart[2].port == 0x3FC);
    EXPECT_TRUE(uart[3].isOut && uart[3].port == 0x3FC && uart[3].value == (kArmedMcr & ~0x08));
    EXPECT_EQ(m.uart(0x3F8)->registers().ier, 0x00);
    EXPECT_EQ(m.uart(0x3F8)->registers().mcr, kArmedMcr & ~0x08);

    // Exactly the four vectors changed, each to the copy's handler, each
    // record holding what the vector held before.
    const std::vector<pcsim::VectorChange> changes = pcsim::diff(before, m.vectors());
    std::set<std::uint8_t> changed;
    for (const pcsim::VectorChange& c : changes) {
        changed.insert(c.vector);
    }
    EXPECT_EQ(changed, kHookedVectors);
    const char* const handlers[] = {"MaskFollower", "RedirectHandler", "MultiplexService", "MouseGate"};
    for (unsigned i = 0; i < 4; ++i) {
        const VectorRecord& record = Record(block, i);
        SCOPED_TRACE(handlers[i]);
        EXPECT_EQ(m.vector(record.vectorNumber), ProgramSymbol(r.psp, handlers[i]));
        EXPECT_EQ(PreviousHandler(record), before[record.vectorNumber]);
    }
    EXPECT_EQ(Record(block, kHardwareRecord).vectorNumber, 0x0D);

    // Hooked in the order 08h, 0Dh, 2Fh, 33h, each vector read before it is
    // set, with interrupts disabled at every call of the group.
    // (The group starts at the timer vector; the multiplex vector is also
    // read once before it, for the identifier search.)
    std::vector<std::uint8_t> setOrder;
    std::set<std::uint8_t> read;
    bool inGroup = false;
    for (const DosCall& c : DosCallsSince(dos, start)) {
        inGroup = inGroup || (c.function == kDosGetVector && c.al == 0x08);
        if (!inGroup || !kHookedVectors.count(c.al)) {
            continue;
        }
        if (c.function == kDosGetVector) {
            read.insert(c.al);
            EXPECT_FALSE(c.interruptsEnabled) << "GetVector " << int(c.al) << " with interrupts on";
        }
        if (c.function == kDosSetVector) {
            EXPECT_TRUE(read.count(c.al)) << "vector " << int(c.al) << " set before it was read";
            EXPECT_FALSE(c.interruptsEnabled) << "SetVector " << int(c.al) << " with interrupts on";
            setOrder.push_back(c.al);
        }
    }
    EXPECT_EQ(setOrder, (std::vector<std::uint8_t>{0x08, 0x0D, 0x2F, 0x33}));

    // The environment released; 31h paragraphs from the PSP kept.
    const std::vector<pcsim::MemoryBlock> chain = m.memoryChain();
    const std::uint16_t environment = m.readWord(FarPtr{r.psp, 0x2C});
    ASSERT_NE(environment, 0);
    EXPECT_TRUE(BlockIsFree(chain, environment));
    const auto resident = std::find_if(chain.begin(), chain.end(),
                                       [&](const pcsim::MemoryBlock& b) { return b.segment() == r.psp; });
    ASSERT_NE(resident, chain.end());
    EXPECT_EQ(resident->owner, r.psp);
    EXPECT_EQ(resident->paragraphs, 0x31);

    // The software enables its line; the device's line follows at the next
    // ticks, and IRQ 5 then reaches the routine on vector 0Ch.
    m.picDevice().write(0x21, static_cast<std::uint8_t>(m.pic().primary.imr & ~0x10));
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(m.pic().maskWord() & 0x0020, 0);
    m.raiseIrq(5);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(software.calls, 1u);
    EXPECT_EQ(m.pic().primary.isr, 0);

    // The software masks its line again; the device's line follows.
    m.picDevice().write(0x21, static_cast<std::uint8_t>(m.pic().primary.imr | 0x10));
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(m.pic().maskWord() & 0x0020, 0x0020);

    // The mouse driver is closed: a reset call comes back with AX = 0000h
    // (no driver) and never reaches it.
    const std::uint32_t mouseCalls = m.mouseCalls();
    EXPECT_EQ(RunMpxctl(m, "M"), "M 00 00\r\n");
    EXPECT_EQ(m.mouseCalls(), mouseCalls);
}

// With the timer ticking every few hundred instructions, a hooking group
// that enabled interrupts anywhere would let a tick in.
TEST(Installation, NoInterruptIsTakenWhileTheVectorsAreHooked)
{
    pcsim::MachineConfig config = RoadConfig();
    config.timerPeriod = 300;
    Machine m{config};
    pcsim::HandlerWatch& dos = m.watchVector(0x21);
    pcsim::HandlerWatch& timer = m.watchVector(0x08);
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, "/I5 /I4 /1 /M");
    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();

    std::uint64_t groupStart = 0;
    std::uint64_t groupEnd = 0;
    for (const DosCall& c : DosCallsSince(dos, start)) {
        if (c.function == kDosGetVector && c.al == 0x08 && groupStart == 0) {
            groupStart = c.at;
        }
        if (c.function == kDosSetVector && c.al == 0x33) {
            groupEnd = c.returnedAt;
        }
    }
    ASSERT_NE(groupStart, 0u);
    ASSERT_GT(groupEnd, groupStart);
    unsigned ticksDuringRun = 0;
    for (const pcsim::HandlerCall& c : timer.calls) {
        if (!c.hardware || c.enteredAt < start) {
            continue;
        }
        ++ticksDuringRun;
        EXPECT_FALSE(c.enteredAt > groupStart && c.enteredAt < groupEnd)
            << "timer tick at " << c.enteredAt << " inside the hooking group " << groupStart << "-" << groupEnd;
    }
    EXPECT_GT(ticksDuringRun, 0u) << "the timer did not tick during the run: the check above proves nothing";
}

// Without /M: three vectors, the mouse record untouched.
TEST(Installation, WithoutMouseSwitchThreeVectorsAreHooked)
{
    pcsim::MachineConfig config;
    config.mouseDriver = true;
    Machine m{config};
    const pcsim::VectorTable before = m.vectors();

    const pcsim::RunResult r = RunVelotar(m, "/I5 /I4");
    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();

    const ResidentBlock block = ReadBlock(m, r.psp);
    EXPECT_EQ(block.mouseGateHooked, 0x00);
    EXPECT_EQ(PreviousHandler(Record(block, kMouseRecord)), (FarPtr{0, 0}));
    EXPECT_EQ(m.vector(0x33), before[0x33]);
    EXPECT_EQ(block.portSilenced, 0x00);
    EXPECT_EQ(block.uartPort, 0x0000);
    std::set<std::uint8_t> changed;
    for (const pcsim::VectorChange& c : pcsim::diff(before, m.vectors())) {
        changed.insert(c.vector);
    }
    EXPECT_EQ(changed, (std::set<std::uint8_t>{0x08, 0x0D, 0x2F}));
}

// Empty vectors at installation get the copy's BareReturn: the multiplex
// vector before the search (and so record 2's previous handler), the mouse
// vector as record 3's previous handler only.
TEST(Installation, EmptyMultiplexAndMouseVectorsLeadToBareReturn)
{
    pcsim::MachineConfig config;
    config.multiplexVector = pcsim::MultiplexVector::Empty;
    config.mouseDriver = false;
    Machine m{config};
    ASSERT_TRUE(m.vector(0x2F).isNull());
    ASSERT_TRUE(m.vector(0x33).isNull());
    pcsim::HandlerWatch& dos = m.watchVector(0x21);
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, "/I5 /I4 /M");
    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();

    const ResidentBlock block = ReadBlock(m, r.psp);
    const FarPtr bareReturn = ProgramSymbol(r.psp, "BareReturn");

    // BareReturn goes on the multiplex vector ahead of the hooking group
    // (the identifier search needs it), set like every vector with
    // interrupts disabled.
    const std::vector<DosCall> calls = DosCallsSince(dos, start);
    const auto firstSet = std::find_if(calls.begin(), calls.end(),
                                       [](const DosCall& c) { return c.function == kDosSetVector && c.al == 0x2F; });
    ASSERT_NE(firstSet, calls.end());
    EXPECT_FALSE(firstSet->interruptsEnabled);
    const auto firstHook = std::find_if(calls.begin(), calls.end(),
                                        [](const DosCall& c) { return c.function == kDosGetVector && c.al == 0x08; });
    EXPECT_LT(firstSet, firstHook) << "the multiplex vector got BareReturn only in the hooking group";
    EXPECT_EQ(block.multiplexId, 0xC0);
    EXPECT_EQ(PreviousHandler(Record(block, kMultiplexRecord)), bareReturn);
    EXPECT_EQ(PreviousHandler(Record(block, kMouseRecord)), bareReturn);
    EXPECT_EQ(m.vector(0x33), ProgramSymbol(r.psp, "MouseGate"));

    // Another program finds the copy, and the machine keeps running.
    EXPECT_EQ(RunMpxctl(m, "Q"), "C0 Q FF 00 05 04\r\n");
    EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
}

// A Ctrl-C or Ctrl-Break while the report is being written must not end the
// program: the vectors are already hooked, and DOS would free the memory
// they point into. The copy stays resident and the machine runs on.
TEST(Installation, BreakKeyDuringTheReportLeavesAWorkingResidentCopy)
{
    // Where the report starts in the console output of an undisturbed run.
    std::size_t reportStart = 0;
    {
        Machine probe{RoadConfig()};
        const pcsim::RunResult r = RunVelotar(probe, "/I5 /I4 /1 /M");
        ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();
        reportStart = probe.console().find("Velotar was successfully installed!");
        ASSERT_NE(reportStart, std::string::npos);
    }
    for (const pcsim::Key key : {pcsim::keys::CtrlC, pcsim::keys::CtrlBreak}) {
        SCOPED_TRACE(key.ctrlBreak ? "Ctrl-Break" : "Ctrl-C");
        Machine m{RoadConfig()};
        m.typeKeyAfterOutput(key, reportStart + 40);

        const pcsim::RunResult r = RunVelotar(m, "/I5 /I4 /1 /M");

        ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.residentParagraphs, 0x31);
        EXPECT_EQ(m.keysNotYetPressed(), 0u) << "the key was never pressed";
        // Every piece of the report came out, in order.
        const std::string tail = m.console().substr(reportStart);
        const std::size_t first = tail.find("on IRQ ");
        const std::size_t second = tail.find("supports interrupt ", first);
        const std::size_t third = tail.find("set the IRQ assignments correctly.\r\n\n", second);
        EXPECT_NE(first, std::string::npos);
        EXPECT_NE(second, std::string::npos);
        EXPECT_NE(third, std::string::npos);
        // The copy is in memory and on its vectors, and the machine survives
        // timer ticks.
        EXPECT_EQ(m.vector(0x08), ProgramSymbol(r.psp, "MaskFollower"));
        const auto chain = m.memoryChain();
        EXPECT_TRUE(std::any_of(chain.begin(), chain.end(), [&](const pcsim::MemoryBlock& b) {
            return b.segment() == r.psp && b.owner == r.psp && b.paragraphs == 0x31;
        }));
        EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    }
}

}  // namespace
}  // namespace velotar::install

namespace velotar::install {
namespace {

// A PSP without an environment block (segment 0000h): nothing is released.
TEST(Installation, NoEnvironmentBlockMeansNothingToRelease)
{
    Machine m;
    pcsim::HandlerWatch& dos = m.watchVector(0x21);
    const std::uint64_t start = m.instructions();

    const velotar::test::VelotarOutcome outcome = velotar::test::StartVelotar(
        m, {.tail = "/I5 /I4", .noEnvironment = true});
    const pcsim::RunResult& r = outcome.result;

    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe() << "\n" << r.console;
    ASSERT_EQ(m.readWord(FarPtr{r.psp, 0x2C}), 0);
    for (const DosCall& c : DosCallsSince(dos, start)) {
        EXPECT_NE(c.function, 0x49) << "FreeMemory called without an environment block";
    }
    EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
}

}  // namespace
}  // namespace velotar::install

namespace velotar::install {
namespace {

// DOS does not close a resident program's handles: the installation closes
// its standard handles 0-4 itself, after the report and before it stays
// resident, so that a redirected copy holds no file for good. The break
// guards are still on then (a Ctrl-C there must not end the program).
TEST(Installation, StandardHandlesAreClosedBeforeStayingResident)
{
    Machine m;
    pcsim::HandlerWatch& dos = m.watchVector(0x21);

    const pcsim::RunResult r = RunVelotar(m, "/I10 /I5");

    ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();
    const std::string report = InstallReport(10, 5);
    ASSERT_GE(r.console.size(), report.size());
    EXPECT_EQ(r.console.substr(r.console.size() - report.size()), report);

    const std::vector<DosCall> calls = DosCallsSince(dos, 0);
    std::vector<std::uint16_t> closed;
    std::uint64_t lastWrite = 0;
    std::uint64_t lastGuardVector = 0;
    std::uint64_t keepResident = 0;
    std::uint64_t firstClose = 0;
    std::uint64_t lastClose = 0;
    for (const DosCall& c : calls) {
        if (c.function == 0x40) {
            lastWrite = c.at;
        }
        if (c.function == kDosSetVector && (c.al == 0x1B || c.al == 0x23)) {
            lastGuardVector = c.at;
        }
        if (c.function == kDosCloseHandle) {
            closed.push_back(c.bx);
            firstClose = firstClose == 0 ? c.at : firstClose;
            lastClose = c.at;
        }
        if (c.function == kDosKeepResident) {
            keepResident = c.at;
        }
    }
    EXPECT_EQ(closed, (std::vector<std::uint16_t>{0, 1, 2, 3, 4}));
    EXPECT_GT(firstClose, lastWrite) << "a handle was closed before the report";
    EXPECT_LT(lastClose, lastGuardVector) << "a handle was closed after the guards' restore";
    EXPECT_LT(firstClose, keepResident);
    const std::vector<std::uint8_t> table = m.readBytes(FarPtr{r.psp, 0x18}, 5);
    EXPECT_EQ(table, std::vector<std::uint8_t>(5, 0xFF)) << "the resident PSP still holds an open handle";
}

}  // namespace
}  // namespace velotar::install

namespace velotar::install {
namespace {

// With BREAK on, DOS looks for Ctrl-C in every call that closes a handle or
// frees memory. A Ctrl-C that reaches one of them after the guards are off
// would end the program through the shell's int 23h while the vectors lead
// into the memory DOS then frees. Typed as the last DOS calls before staying
// resident begin, it must still leave a working resident copy.
TEST(Installation, CtrlCWithBreakOnDuringTheLastDosCallsLeavesAWorkingResidentCopy)
{
    pcsim::MachineConfig config;
    config.breakOn = true;
    constexpr std::uint8_t kDosFreeMemory = 0x49;

    // Where the first close and the release of the environment come in an
    // undisturbed run.
    std::uint64_t firstClose = 0;
    std::uint64_t freeMemory = 0;
    {
        Machine probe{config};
        pcsim::HandlerWatch& dos = probe.watchVector(0x21);
        ASSERT_EQ(RunVelotar(probe, "/I10 /I5").ending, Ending::KeepResident);
        for (const DosCall& c : DosCallsSince(dos, 0)) {
            if (c.function == kDosCloseHandle && firstClose == 0) {
                firstClose = c.at;
            }
            if (c.function == kDosFreeMemory) {
                freeMemory = c.at;
            }
        }
        ASSERT_NE(firstClose, 0u);
        ASSERT_NE(freeMemory, 0u);
    }
    for (const std::uint64_t at : {firstClose, freeMemory}) {
        SCOPED_TRACE(at == firstClose ? "Ctrl-C at the first close" : "Ctrl-C at the release of the environment");
        Machine m{config};
        m.typeKeyAt(pcsim::keys::CtrlC, at - 1);

        const pcsim::RunResult r = RunVelotar(m, "/I10 /I5");

        ASSERT_EQ(r.ending, Ending::KeepResident) << r.describe();
        EXPECT_EQ(m.keysNotYetPressed(), 0u) << "the key was never pressed";
        EXPECT_TRUE(m.breakState()) << "BREAK was not put back";
        EXPECT_EQ(m.vector(0x08), ProgramSymbol(r.psp, "MaskFollower"));
        EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    }
}

}  // namespace
}  // namespace velotar::install

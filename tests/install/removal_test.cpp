// Removal with /D: nothing to remove, a clean removal that puts the machine
// back as it was before the installation, and a copy that must stay in
// memory because another program hooked one of its vectors since.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "install/scenario.h"

namespace velotar::install {
namespace {

using pcsim::Ending;
using pcsim::FarPtr;
using pcsim::Machine;

// Which vectors the run read and set through DOS since `from`.
struct VectorCalls {
    std::vector<std::uint8_t> read;
    std::vector<std::uint8_t> set;
};
VectorCalls VectorCallsSince(const pcsim::HandlerWatch& dos, std::uint64_t from)
{
    VectorCalls calls;
    for (const DosCall& c : DosCallsSince(dos, from)) {
        if (c.al == 0x1B || c.al == 0x23) {
            continue;  // the break guards' own two vectors aside
        }
        if (c.function == kDosGetVector) {
            calls.read.push_back(c.al);
        }
        if (c.function == kDosSetVector) {
            calls.set.push_back(c.al);
        }
    }
    return calls;
}

// No vector leads into the 31h paragraphs from `psp` on.
void ExpectNoVectorInto(const Machine& m, std::uint16_t psp)
{
    const std::uint32_t start = std::uint32_t(psp) << 4;
    const std::uint32_t end = start + 0x31 * 16;
    const pcsim::VectorTable table = m.vectors();
    for (unsigned n = 0; n < 256; ++n) {
        const std::uint32_t at = table[static_cast<std::uint8_t>(n)].linear();
        EXPECT_FALSE(at >= start && at < end) << "vector " << std::hex << n << " leads into the released region";
    }
}

class NothingInstalled : public ::testing::TestWithParam<pcsim::MultiplexVector> {};

TEST_P(NothingInstalled, FatalMessageThreeAndNothingChanged)
{
    pcsim::MachineConfig config = ConfigWithArmedCom1();
    config.multiplexVector = GetParam();
    Machine m{config};
    const MachineSnapshot before = Snapshot(m);
    pcsim::HandlerWatch& multiplex = m.watchVector(0x2F);

    const pcsim::RunResult r = RunVelotar(m, "/D");

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.console.find(FatalText(3)), std::string::npos) << r.console;
    EXPECT_EQ(Differences(before, Snapshot(m)), "");
    if (GetParam() == pcsim::MultiplexVector::Empty) {
        EXPECT_TRUE(multiplex.calls.empty()) << "an empty multiplex vector was called";
    } else {
        EXPECT_EQ(multiplex.calls.size(), 64u) << "every identifier C0h-FFh is asked once";
    }
}

INSTANTIATE_TEST_SUITE_P(Removal, NothingInstalled,
                         ::testing::Values(pcsim::MultiplexVector::DosHandler, pcsim::MultiplexVector::Empty),
                         [](const ::testing::TestParamInfo<pcsim::MultiplexVector>& info) {
                             return info.param == pcsim::MultiplexVector::Empty ? "EmptyMultiplexVector"
                                                                                : "DosOnTheChain";
                         });

// Installed with COM1 and /M, removed: every vector, the memory chain and
// the serial port are as before the installation, and the mouse driver is
// reachable again.
TEST(Removal, PutsTheMachineBackAsBeforeTheInstallation)
{
    pcsim::MachineConfig config = ConfigWithArmedCom1();
    config.mouseDriver = true;
    Machine m{config};
    const MachineSnapshot before = Snapshot(m);
    ASSERT_EQ(RunVelotar(m, "/I5 /I4 /1 /M").ending, Ending::KeepResident);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    pcsim::HandlerWatch& dos = m.watchVector(0x21);
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, "/D");

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 0);
    const std::string done(kRemovedText);
    ASSERT_GE(r.console.size(), done.size());
    EXPECT_EQ(r.console.substr(r.console.size() - done.size()), done);
    EXPECT_EQ(Differences(before, Snapshot(m), Masks::Ignored), "");

    // Four vectors compared, then four restored, in record order.
    const VectorCalls calls = VectorCallsSince(dos, start);
    const std::vector<std::uint8_t> records{0x08, 0x0D, 0x2F, 0x33};
    ASSERT_GE(calls.read.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(calls.read.end() - 4, calls.read.end()), records);
    EXPECT_EQ(calls.set, records);

    // The serial port: exactly the two saved values written back, nothing read.
    const std::vector<pcsim::PortAccess> ports = NonControllerAccesses(m.portLog().since(start));
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_TRUE(ports[0].isOut && ports[0].port == 0x3F9 && ports[0].value == kArmedIer);
    EXPECT_TRUE(ports[1].isOut && ports[1].port == 0x3FC && ports[1].value == kArmedMcr);

    EXPECT_EQ(RunMpxctl(m, "M"), "M FF FF\r\n");
    EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(RunVelotar(m, "/D").exitCode, 3);
    EXPECT_EQ(pcsim::describe(m.picDevice().unmodelledCommands()), "");
}

// The restore of the vectors and of the serial port each run with
// interrupts disabled. A device line (IRQ 7, nothing to do with the copy)
// requests an interrupt right after the first serial write; it is taken
// only after the second. The same installation and removal are run
// twice on identical machines: once to learn when the first write comes,
// once with the request raised then.
TEST(Removal, VectorsAndSerialPortAreRestoredWithInterruptsDisabled)
{
    struct Run {
        std::vector<pcsim::PortAccess> serial;
        std::vector<DosCall> dosCalls;
        std::vector<pcsim::HandlerCall> irq7;
        pcsim::RunResult removal;
    };
    const auto removeOnce = [](std::optional<std::uint64_t> raiseAt) {
        Machine m{ConfigWithArmedCom1()};
        m.installRoutine(pcsim::vectorOfIrq(7), pcsim::RoutineScript().eoiPrimary());
        m.picDevice().write(0x21, static_cast<std::uint8_t>(m.pic().primary.imr & ~0x80));
        Run run;
        if (RunVelotar(m, "/I5 /I4 /1").ending != Ending::KeepResident) {
            ADD_FAILURE() << "installation failed";
            return run;
        }
        pcsim::HandlerWatch& dos = m.watchVector(0x21);
        pcsim::HandlerWatch& irq7 = m.watchVector(pcsim::vectorOfIrq(7));
        const std::uint64_t start = m.instructions();
        if (raiseAt) {
            m.raiseIrqAt(7, *raiseAt);
        }
        run.removal = RunVelotar(m, "/D");
        run.serial = NonControllerAccesses(m.portLog().since(start));
        run.dosCalls = DosCallsSince(dos, start);
        run.irq7 = irq7.calls;
        return run;
    };

    const Run probe = removeOnce(std::nullopt);
    ASSERT_EQ(probe.removal.exitCode, 0) << probe.removal.describe();
    ASSERT_EQ(probe.serial.size(), 2u);
    EXPECT_TRUE(probe.irq7.empty());
    unsigned restored = 0;
    for (const DosCall& c : probe.dosCalls) {
        if (c.function == kDosSetVector && c.al != 0x1B && c.al != 0x23) {
            ++restored;
            EXPECT_FALSE(c.interruptsEnabled) << "vector " << std::hex << int(c.al) << " restored with interrupts on";
        }
    }
    EXPECT_EQ(restored, 3u);

    const Run raised = removeOnce(probe.serial[0].instruction + 1);
    ASSERT_EQ(raised.serial.size(), 2u);
    ASSERT_EQ(raised.serial[0].instruction, probe.serial[0].instruction) << "the two runs went different ways";
    ASSERT_EQ(raised.irq7.size(), 1u);
    EXPECT_GT(raised.irq7[0].enteredAt, raised.serial[1].instruction)
        << "IRQ 7 was taken between the two serial writes";
    EXPECT_EQ(raised.removal.exitCode, 0);
}

// Vectors that were empty at installation and got the copy's BareReturn
// (the multiplex vector; the mouse vector's previous handler) are empty
// again after the removal, not left pointing into the released memory.
TEST(Removal, VectorsFoundEmptyAreEmptyAgain)
{
    pcsim::MachineConfig config;
    config.multiplexVector = pcsim::MultiplexVector::Empty;
    config.mouseDriver = false;
    Machine m{config};
    const MachineSnapshot before = Snapshot(m);
    const pcsim::RunResult install = RunVelotar(m, "/I5 /I4 /M");
    ASSERT_EQ(install.ending, Ending::KeepResident) << install.describe();

    const pcsim::RunResult r = RunVelotar(m, "/D");

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_NE(r.console.find(kRemovedText), std::string::npos) << r.console;
    EXPECT_TRUE(m.vector(0x2F).isNull());
    EXPECT_TRUE(m.vector(0x33).isNull());
    EXPECT_EQ(Differences(before, Snapshot(m), Masks::Ignored), "");
    ExpectNoVectorInto(m, install.psp);
    EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
}

// Another program hooked the timer vector after the installation: the copy
// is stopped and left in memory, every vector as it was, the serial port
// restored; the device again reaches the handler that was on its vector.
TEST(Removal, AnotherProgramOnTheTimerVectorLeavesTheCopyStopped)
{
    Machine m{ConfigWithArmedCom1()};
    pcsim::SoftwareRoutine& previousIrq5 = m.installRoutine(0x0D, pcsim::RoutineScript().eoiPrimary());
    pcsim::SoftwareRoutine& software = m.installRoutine(0x0C, pcsim::RoutineScript().eoiPrimary());
    const MachineSnapshot beforeInstall = Snapshot(m);
    const pcsim::RunResult install = RunVelotar(m, "/I5 /I4 /1");
    ASSERT_EQ(install.ending, Ending::KeepResident) << install.describe();
    pcsim::ChainHook& other = m.hookVector(0x08);
    const pcsim::VectorTable hooked = m.vectors();
    pcsim::HandlerWatch& dos = m.watchVector(0x21);
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, "/D");

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 0);
    const std::string stopped(kLeftInMemoryText);
    ASSERT_GE(r.console.size(), stopped.size());
    EXPECT_EQ(r.console.substr(r.console.size() - stopped.size()), stopped);
    EXPECT_EQ(r.console.find(kRemovedText), std::string::npos);
    EXPECT_EQ(m.vectors(), hooked);
    EXPECT_TRUE(VectorCallsSince(dos, start).set.empty()) << "a vector was set although one is taken";
    // The multiplex vector before the search, then the check, which stops
    // at the timer vector: the first record that no longer leads to the copy.
    EXPECT_EQ(VectorCallsSince(dos, start).read, (std::vector<std::uint8_t>{0x2F, 0x08}));
    EXPECT_EQ(Snapshot(m).uarts, beforeInstall.uarts);
    const ResidentBlock block = ReadBlock(m, install.psp);
    EXPECT_EQ(block.removeRequested, 0xFF);
    EXPECT_EQ(block.passThrough, 0xFF);
    const auto chain = m.memoryChain();
    EXPECT_TRUE(std::any_of(chain.begin(), chain.end(), [&](const pcsim::MemoryBlock& b) {
        return b.segment() == install.psp && b.owner == install.psp;
    })) << "the stopped copy's memory was released under its hooked vectors";

    // The device's interrupt reaches the handler that was on its vector
    // before the installation, through the copy's chaining; the timer still
    // reaches the other program.
    // COM1's restored IER (0Fh, its holding register empty) raises IRQ 4
    // once, as an 8250 does: the software's own line, not the device's.
    m.picDevice().write(0x21, static_cast<std::uint8_t>(m.pic().primary.imr & ~0x30));
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(software.calls, 1u);
    const std::uint32_t otherCalls = other.calls;
    m.raiseIrq(5);
    ASSERT_EQ(IdleEnding(m), Ending::BudgetExhausted);
    EXPECT_EQ(previousIrq5.calls, 1u);
    EXPECT_EQ(software.calls, 1u) << "the device reached the software";
    EXPECT_GT(other.calls, otherCalls);
    EXPECT_EQ(m.pic().primary.isr, 0);

    const pcsim::RunResult again = RunVelotar(m, "/D");
    ASSERT_EQ(again.ending, Ending::Exit) << again.describe();
    EXPECT_EQ(again.exitCode, 3);
    EXPECT_NE(again.console.find(FatalText(3)), std::string::npos);
}

// The copy's memory control block was damaged meanwhile (by another
// program, say), after VELOTAR /D was loaded: DOS refuses to release the
// block. The copy is unhooked all the same, so the stopped text is the true
// one; the serial port gets its registers back and the exit code stays 0.
// A real DOS halts at its next allocation through that chain, so nothing
// runs after this removal.
TEST(Removal, AReleaseDosRefusesReportsTheCopyStoppedInMemory)
{
    Machine m{ConfigWithArmedCom1()};
    const MachineSnapshot before = Snapshot(m);
    const pcsim::RunResult install = RunVelotar(m, "/I5 /I4 /1");
    ASSERT_EQ(install.ending, Ending::KeepResident) << install.describe();
    const FarPtr mcb{static_cast<std::uint16_t>(install.psp - 1), 0};
    pcsim::HandlerWatch& dos = m.watchVector(0x21);
    const std::uint64_t start = m.instructions();

    // The chain now ends in front of the copy, so the guard no longer finds
    // the block of VELOTAR /D behind it: that block is allowed by its range.
    const auto damageMcb = [mcb](Machine& machine, std::uint16_t psp) {
        for (const pcsim::MemoryBlock& b : machine.memoryChain()) {
            if (b.segment() == psp) {
                machine.writeGuard().allowRange(std::uint32_t(psp) << 4, std::uint32_t(b.paragraphs) << 4);
            }
        }
        machine.writeByte(mcb, 0x00);
    };
    const velotar::test::VelotarOutcome outcome = velotar::test::StartVelotar(
        m, {.tail = "/D", .atEntry = damageMcb, .allow = [&install](pcsim::WriteGuard& guard) {
                AllowResidentRunTimeFields(guard, install.psp);
            }});
    const pcsim::RunResult& r = outcome.result;

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
    const std::string stopped(kLeftInMemoryText);
    ASSERT_GE(r.console.size(), stopped.size());
    EXPECT_EQ(r.console.substr(r.console.size() - stopped.size()), stopped);
    EXPECT_EQ(r.console.find(kRemovedText), std::string::npos);

    // The release was asked for and refused.
    std::vector<pcsim::HandlerCall> releases;
    for (const pcsim::HandlerCall& call : dos.calls) {
        if (call.enteredAt >= start && !call.hardware && call.entry.ah() == 0x49) {
            releases.push_back(call);
        }
    }
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].entry.es, install.psp);
    ASSERT_TRUE(releases[0].returned());
    EXPECT_NE(releases[0].exit->flags & pcsim::flag::CF, 0u) << "DOS released the block after all";

    // Unhooked, the device line's mask back, the port restored; the block
    // still holds the copy, stopped.
    const MachineSnapshot after = Snapshot(m);
    EXPECT_EQ(after.vectors, before.vectors);
    EXPECT_EQ(after.maskWord, before.maskWord);
    EXPECT_EQ(after.uarts, before.uarts);
    EXPECT_EQ(m.readWord(FarPtr{mcb.segment, 1}), install.psp) << "the copy's block lost its owner";
    const ResidentBlock block = ReadBlock(m, install.psp);
    EXPECT_EQ(block.removeRequested, 0xFF);
    EXPECT_EQ(block.passThrough, 0xFF);
}

// A copy left stopped in memory opens its mouse gate. With no mouse driver
// at installation the gate chains to the copy's own BareReturn, so a mouse
// call comes back unchanged (AX = 0000h: no driver) instead of jumping to
// 0000h:0000h.
TEST(Removal, StoppedCopyWithoutMouseDriverAnswersMouseCallsSafely)
{
    Machine m;
    LeaveCopyStopped(m, "/I5 /I4 /M");

    EXPECT_EQ(RunMpxctl(m, "M"), "M 00 00\r\n");
    EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
}

// The remover takes everything from the copy: a suspended copy, or one
// installed with another pair than the remover's own command line names,
// is removed all the same.
struct RemovalCase {
    const char* name;
    const char* installTail;
    bool suspend;
    const char* removeTail;
    std::uint16_t silencedBase;  // 0: no port, so none may be written
};

class RemovesTheCopyItFinds : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemovesTheCopyItFinds, VectorsAndMemoryBack)
{
    const RemovalCase& p = GetParam();
    Machine m{ConfigWithArmedCom1()};
    const MachineSnapshot before = Snapshot(m);
    const pcsim::RunResult install = RunVelotar(m, p.installTail);
    ASSERT_EQ(install.ending, Ending::KeepResident) << install.describe();
    if (p.suspend) {
        ASSERT_EQ(RunMpxctl(m, "S"), "C0 S 04\r\n");
    }
    const std::uint64_t start = m.instructions();

    const pcsim::RunResult r = RunVelotar(m, p.removeTail);

    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.console.find(kRemovedText), std::string::npos) << r.console;
    EXPECT_EQ(Differences(before, Snapshot(m), Masks::Ignored), "");
    ExpectNoVectorInto(m, install.psp);
    const std::vector<pcsim::PortAccess> ports = NonControllerAccesses(m.portLog().since(start));
    if (p.silencedBase == 0) {
        EXPECT_TRUE(ports.empty()) << "a port was touched although none was silenced";
    } else {
        ASSERT_EQ(ports.size(), 2u);
        EXPECT_TRUE(ports[0].isOut && ports[0].port == p.silencedBase + 1);
        EXPECT_TRUE(ports[1].isOut && ports[1].port == p.silencedBase + 4);
    }
    EXPECT_EQ(IdleEnding(m), Ending::BudgetExhausted);
}

INSTANTIATE_TEST_SUITE_P(
    Removal, RemovesTheCopyItFinds,
    ::testing::Values(RemovalCase{"Active", "/I5 /I4 /1", false, "/D", 0x3F8},
                      RemovalCase{"Suspended", "/I5 /I4 /1 /M", true, "/D", 0x3F8},
                      RemovalCase{"WithoutSerialPort", "/I5 /I4", false, "/D", 0},
                      RemovalCase{"OtherPairOnTheCommandLine", "/I10 /I3 /2", false, "/I5 /I4 /1 /D", 0x2F8}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velotar::install

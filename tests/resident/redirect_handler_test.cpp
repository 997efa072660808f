// RedirectHandler in pcsim: a device interrupt on the hardware line reaches
// the routine on the software line's vector, the hardware line's mask
// follows the software line's, and the controllers are acknowledged.
#include <gtest/gtest.h>

#include "machine_view.h"
#include "installed_copy.h"

namespace velotar::test {
namespace {

using pcsim::Machine;
using pcsim::RoutineScript;

// The ports as pcsim's controllers answer on them.
constexpr uint16_t kCommandPrimary = pcsim::picPrimaryCommandPort;
constexpr uint16_t kCommandSecondary = pcsim::picSecondaryCommandPort;
constexpr uint16_t kMaskPrimary = pcsim::picPrimaryMaskPort;
constexpr uint16_t kMaskSecondary = pcsim::picSecondaryMaskPort;

// One device interrupt on a machine with the copy installed for
// (hardware, software) and `routine` on the software line's vector.
struct OneInterrupt {
    OneInterrupt(int hardware, int software, const RoutineScript& script, uint16_t masks = 0x0000)
        : machine(WithoutTimer()),
          routine(machine.installRoutine(pcsim::vectorOfIrq(software), script)),
          copy(machine, {.hardwareIrq = hardware, .softwareIrq = software})
    {
        SetMasks(machine, masks);
        watch = &machine.watchVector(pcsim::vectorOfIrq(hardware));
        machine.portLog().clear();
        machine.raiseIrq(hardware);
        machine.idle(5000);
    }
    std::vector<pcsim::PortAccess> Resident() const { return AccessesFrom(machine, copy.Segment()); }

    Machine machine;
    pcsim::SoftwareRoutine& routine;
    InstalledCopy copy;
    pcsim::HandlerWatch* watch = nullptr;
};

// ---- Acknowledgement across controllers -----------------------------------

struct AcknowledgementCase {
    int hardware;
    int software;
    bool bothControllers;  // A0h then 20h from the handler after the routine
};

class Acknowledgement : public testing::TestWithParam<AcknowledgementCase> {};

TEST_P(Acknowledgement, FollowsTheRoutineOnlyWhenTheDeviceIsOnTheSecondaryAndTheSoftwareOnThePrimary)
{
    const AcknowledgementCase c = GetParam();
    OneInterrupt run(c.hardware, c.software, RoutineScript().eoiFor(c.software));

    ASSERT_EQ(run.routine.calls, 1u);
    ASSERT_EQ(run.watch->calls.size(), 1u);
    ASSERT_TRUE(run.watch->calls[0].returned());

    std::vector<pcsim::PortAccess> commands;
    for (const pcsim::PortAccess& a : run.Resident()) {
        if (a.isOut && (a.port == kCommandPrimary || a.port == kCommandSecondary)) {
            commands.push_back(a);
        }
    }
    const std::vector<PortWrite> expected = c.bothControllers ? std::vector<PortWrite>{{kCommandSecondary, 0x20},
                                                                                       {kCommandPrimary, 0x20}}
                                                              : std::vector<PortWrite>{};
    EXPECT_EQ(WritesIn(commands), expected);

    // Sent after the routine's own acknowledgement, before the return.
    const auto routineWrites = AccessesFrom(run.machine, pcsim::layout::scaffoldSegment);
    ASSERT_FALSE(routineWrites.empty());
    for (const pcsim::PortAccess& a : commands) {
        EXPECT_GT(a.instruction, routineWrites.back().instruction);
        EXPECT_LT(a.instruction, run.watch->calls[0].returnedAt);
    }

    // Whatever the pair, nothing is left in service on either controller.
    EXPECT_EQ(run.machine.pic().primary.isr, 0);
    EXPECT_EQ(run.machine.pic().secondary.isr, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(HardwareSoftwarePairs, Acknowledgement,
                         testing::Values(AcknowledgementCase{10, 5, true}, AcknowledgementCase{9, 3, true},
                                         AcknowledgementCase{5, 10, false}, AcknowledgementCase{3, 4, false},
                                         AcknowledgementCase{11, 12, false}),
                         [](const auto& info) {
                             return "Hardware" + std::to_string(info.param.hardware) + "Software" +
                                    std::to_string(info.param.software);
                         });
// clang-format on

// ---- Mask following inside the interrupt ----------------------------------

struct FollowCase {
    const char* name;
    int hardware;
    int software;
    uint16_t masksBefore;
    RoutineScript script;           // what the routine does besides its EOI
    std::vector<PortWrite> writes;  // mask writes of the handler, in order
    uint16_t masksAfter;
};

class FollowInsideInterrupt : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowInsideInterrupt, RewritesBothMaskRegistersOnlyWhenTheRoutineChangedThem)
{
    const FollowCase& c = GetParam();
    RoutineScript script = c.script;
    script.eoiFor(c.software);
    OneInterrupt run(c.hardware, c.software, script, c.masksBefore);

    ASSERT_EQ(run.routine.calls, 1u);
    ASSERT_EQ(run.watch->calls.size(), 1u);
    const auto resident = run.Resident();

    // Secondary first, before and after the routine.
    EXPECT_EQ(ReadsIn(resident), (std::vector<uint16_t>{kMaskSecondary, kMaskPrimary, kMaskSecondary, kMaskPrimary}));

    std::vector<pcsim::PortAccess> maskWrites;
    for (const pcsim::PortAccess& a : resident) {
        if (a.isOut && (a.port == kMaskPrimary || a.port == kMaskSecondary)) {
            maskWrites.push_back(a);
            EXPECT_LT(a.instruction, run.watch->calls[0].returnedAt) << "written after the interrupt";
        }
    }
    EXPECT_EQ(WritesIn(maskWrites), c.writes);
    EXPECT_EQ(Masks(run.machine), c.masksAfter);
    EXPECT_EQ(run.copy.Byte(BusyOffset(kHardwareRecord)), 0x00);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Routines, FollowInsideInterrupt,
    testing::Values(
        // The routine masks its own line: the device's line is masked on return.
        FollowCase{"MasksItsOwnLine", 10, 5, 0x0000, RoutineScript().maskLine(5), {{0x21, 0x20}, {0xA1, 0x04}}, 0x0420},
        FollowCase{"MasksItsOwnLineSameController", 3, 4, 0x0000, RoutineScript().maskLine(4), {{0x21, 0x18}, {0xA1, 0x00}}, 0x0018},
        FollowCase{"MasksItsOwnSecondaryLine", 5, 10, 0x0000, RoutineScript().maskLine(10), {{0x21, 0x20}, {0xA1, 0x04}}, 0x0420},
        // Only another line's bit changes: both registers are still written,
        // with the hardware bit made equal to the software bit.
        FollowCase{"ChangesAnotherLineSoftwareOpen", 10, 5, 0x0000, RoutineScript().maskLine(7), {{0x21, 0x80}, {0xA1, 0x00}}, 0x0080},
        FollowCase{"ChangesAnotherLineSoftwareMasked", 10, 5, 0x00A0, RoutineScript().unmaskLine(7), {{0x21, 0x20}, {0xA1, 0x04}}, 0x0420},
        FollowCase{"UnmasksItsOwnLineWithTheHardwareLineOpen", 3, 4, 0x0010, RoutineScript().unmaskLine(4), {{0x21, 0x00}, {0xA1, 0x00}}, 0x0000},
        // Nothing changed: nothing is written, even where the bits disagree.
        FollowCase{"MasksUnchanged", 10, 5, 0x0000, RoutineScript(), {}, 0x0000},
        FollowCase{"MasksUnchangedBitsDisagree", 3, 4, 0x0010, RoutineScript(), {}, 0x0010}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- Interrupt flag --------------------------------------------------------

// The routine leaves a request of another line pending with interrupts
// disabled. The handler never enables interrupts, with or without a mask
// write, so the pending line is taken only after its return, at the
// instruction the device's interrupt returned to.
struct WindowCase {
    const char* name;
    int hardware;
    int software;
    bool masksChange;
};

class InterruptWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(InterruptWindow, StaysClosedUpToTheReturnOnEveryPath)
{
    const WindowCase& c = GetParam();
    constexpr int kOther = 7;
    Machine machine(WithoutTimer());
    RoutineScript script;
    if (c.masksChange)
        script.maskLine(6);
    script.eoiFor(c.software).raiseIrq(kOther);
    pcsim::SoftwareRoutine& routine = machine.installRoutine(pcsim::vectorOfIrq(c.software), script);
    pcsim::SoftwareRoutine& other = machine.installRoutine(pcsim::vectorOfIrq(kOther), RoutineScript().eoiFor(kOther));
    InstalledCopy copy(machine, {.hardwareIrq = c.hardware, .softwareIrq = c.software});
    SetMasks(machine, 0x0000);
    pcsim::HandlerWatch& device = machine.watchVector(pcsim::vectorOfIrq(c.hardware));
    pcsim::HandlerWatch& pending = machine.watchVector(pcsim::vectorOfIrq(kOther));

    machine.raiseIrq(c.hardware);
    machine.idle(5000);

    ASSERT_EQ(routine.calls, 1u);
    ASSERT_EQ(other.calls, 1u);
    ASSERT_EQ(device.calls.size(), 1u);
    ASSERT_EQ(pending.calls.size(), 1u);
    ASSERT_TRUE(device.calls[0].returned());
    EXPECT_NE(pending.calls[0].entry.cs, copy.Segment())
        << "pending line taken inside the handler at " << pcsim::toString(pending.calls[0].entry.csip());
    EXPECT_EQ(pending.calls[0].entry.csip(), device.calls[0].exit->csip());
    EXPECT_TRUE(device.calls[0].preservedEverything());
    EXPECT_EQ(copy.Byte(BusyOffset(kHardwareRecord)), 0x00);
    EXPECT_EQ(machine.pic().primary.isr, 0);
    EXPECT_EQ(machine.pic().secondary.isr, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, InterruptWindow,
    testing::Values(WindowCase{"MasksChangedSameController", 3, 4, true},
                    WindowCase{"MasksChangedAcrossControllers", 10, 5, true},
                    WindowCase{"MasksUnchangedSameController", 3, 4, false},
                    WindowCase{"MasksUnchangedAcrossControllers", 10, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- A device that interrupts again at once --------------------------------

// The routine changes a mask, sends its EOI, and its device raises the line
// again at once and then waits to be serviced (a UART with its next byte, a
// Sound Blaster between two DMA blocks). Interrupts stay disabled in the
// handler until its return, so the request waits in the controller and is
// taken right after the IRET: the routine is reached a second time.
struct ReRaiseCase {
    int hardware;
    int software;
};

class DeviceInterruptsAgain : public testing::TestWithParam<ReRaiseCase> {};

TEST_P(DeviceInterruptsAgain, AfterAMaskChangeReachesTheRoutineRightAfterTheReturn)
{
    const ReRaiseCase c = GetParam();
    OneInterrupt run(c.hardware, c.software,
                     RoutineScript().maskLine(6).eoiFor(c.software).raiseIrqOnce(c.hardware));

    EXPECT_EQ(run.routine.calls, 2u) << "the second interrupt was dropped";
    ASSERT_EQ(run.watch->calls.size(), 2u);
    const pcsim::HandlerCall& first = run.watch->calls[0];
    const pcsim::HandlerCall& second = run.watch->calls[1];
    ASSERT_TRUE(first.returned());
    EXPECT_EQ(second.entry.csip(), first.exit->csip()) << "taken inside the handler, not after its return";
    EXPECT_TRUE(first.preservedEverything());
    EXPECT_TRUE(second.preservedEverything());
    EXPECT_EQ(Masks(run.machine), 0x0040) << "the routine's change followed, the device's line open";
    EXPECT_EQ(run.machine.pic().primary.isr, 0);
    EXPECT_EQ(run.machine.pic().secondary.isr, 0);
    EXPECT_EQ(run.copy.Byte(BusyOffset(kHardwareRecord)), 0x00);
}

// 10 -> 5 passed before interrupts stayed disabled too: the secondary keeps
// the device's line in service until the handler's own EOIs.
// clang-format off
INSTANTIATE_TEST_SUITE_P(HardwareSoftwarePairs, DeviceInterruptsAgain,
                         testing::Values(ReRaiseCase{3, 4}, ReRaiseCase{11, 12}, ReRaiseCase{5, 10},
                                         ReRaiseCase{10, 5}),
                         [](const auto& info) {
                             return "Hardware" + std::to_string(info.param.hardware) + "Software" +
                                    std::to_string(info.param.software);
                         });
// clang-format on

// A routine that comes back with interrupts enabled (STI, then RETF 2 past
// the flags of its frame): the handler disables them again before its mask
// write, so a device interrupt that arrives during the write still waits
// for the return. The first run finds when the write begins; the second
// raises the device's line exactly then.
struct ReturnsWithInterruptsEnabled {
    static constexpr int kHardware = 3;
    static constexpr int kSoftware = 4;

    // The routine changes a mask, sends its EOI and chains to STI; RETF 2.
    static pcsim::SoftwareRoutine& PutRoutine(Machine& machine)
    {
        const pcsim::FarPtr stiRetf2{0x9000, 0x0000};
        machine.writeBytes(stiRetf2, {0xFB, 0xCA, 0x02, 0x00});
        machine.setVector(pcsim::vectorOfIrq(kSoftware), stiRetf2);
        return machine.installRoutine(pcsim::vectorOfIrq(kSoftware),
                                      RoutineScript().maskLine(6).eoiFor(kSoftware).chainToPrevious());
    }
    ReturnsWithInterruptsEnabled()
        : machine(WithoutTimer()),
          routine(PutRoutine(machine)),
          copy(machine, {.hardwareIrq = kHardware, .softwareIrq = kSoftware}),
          watch(machine.watchVector(pcsim::vectorOfIrq(kHardware)))
    {
        SetMasks(machine, 0x0000);
    }

    Machine machine;
    pcsim::SoftwareRoutine& routine;
    InstalledCopy copy;
    pcsim::HandlerWatch& watch;
};

TEST(DeviceInterruptsAgain, DuringTheMaskWriteAfterARoutineThatReturnedWithInterruptsEnabled)
{
    using Run = ReturnsWithInterruptsEnabled;
    constexpr int kHardware = Run::kHardware;

    Run probe;
    probe.machine.traceInstructions(true);
    const uint64_t raisedAt = probe.machine.instructions();
    probe.machine.raiseIrq(kHardware);
    probe.machine.idle(5000);
    ASSERT_EQ(probe.routine.calls, 1u);
    const pcsim::FarPtr write = probe.copy.Entry("WriteMaskRegisters");
    uint64_t writeAt = 0;
    for (const pcsim::ExecutedInstruction& i : probe.machine.executedInstructions()) {
        if (i.where == write) {
            writeAt = i.at;
            break;
        }
    }
    ASSERT_NE(writeAt, 0u) << "the routine's mask change was not written";

    Run run;
    const uint64_t start = run.machine.instructions();
    run.machine.raiseIrq(kHardware);
    run.machine.raiseIrqAt(kHardware, start + (writeAt - raisedAt));
    run.machine.idle(5000);

    EXPECT_EQ(run.routine.calls, 2u) << "the second interrupt was dropped";
    ASSERT_EQ(run.watch.calls.size(), 2u);
    ASSERT_TRUE(run.watch.calls[0].returned());
    EXPECT_EQ(run.watch.calls[1].entry.csip(), run.watch.calls[0].exit->csip());
    EXPECT_TRUE(run.watch.calls[0].preservedEverything());
    EXPECT_EQ(run.machine.pic().primary.isr, 0);
    EXPECT_EQ(run.copy.Byte(BusyOffset(kHardwareRecord)), 0x00);
}

// ---- The routine is looked up at every interrupt --------------------------

TEST(RoutineLookup, ARoutinePutOnTheSoftwareVectorLaterIsReachedAtTheNextInterrupt)
{
    Machine machine(WithoutTimer());
    pcsim::SoftwareRoutine& first = machine.installRoutine(pcsim::vectorOfIrq(5), RoutineScript().eoiPrimary());
    InstalledCopy copy(machine, {.hardwareIrq = 10, .softwareIrq = 5});
    SetMasks(machine, 0x0000);

    machine.raiseIrq(10);
    machine.idle(5000);
    ASSERT_EQ(first.calls, 1u);

    // The software replaces its routine without telling anybody.
    pcsim::SoftwareRoutine& second = machine.installRoutine(pcsim::vectorOfIrq(5), RoutineScript().eoiPrimary());
    machine.raiseIrq(10);
    machine.idle(5000);
    EXPECT_EQ(second.calls, 1u);
    EXPECT_EQ(first.calls, 1u);
}

// ---- Busy: the dropped interrupt is still acknowledged ---------------------

struct BusyCase {
    int hardware;
    int software;
    std::vector<PortWrite> eoi;  // to the hardware line's own controller
    int lowerLine;               // a line of lower priority on the same controller
};

class BusyHandler : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyHandler, DropsTheInterruptButEndsItOnItsOwnControllerSoTheLinesStayAlive)
{
    const BusyCase c = GetParam();
    Machine machine(WithoutTimer());
    pcsim::SoftwareRoutine& routine = machine.installRoutine(pcsim::vectorOfIrq(c.software),
                                                             RoutineScript().eoiFor(c.software));
    pcsim::SoftwareRoutine& lower = machine.installRoutine(pcsim::vectorOfIrq(c.lowerLine),
                                                           RoutineScript().eoiFor(c.lowerLine));
    InstalledCopy copy(machine, {.hardwareIrq = c.hardware, .softwareIrq = c.software});
    SetMasks(machine, 0x0000);
    pcsim::HandlerWatch& watch = machine.watchVector(pcsim::vectorOfIrq(c.hardware));

    // The handler as it is while it runs further down the stack, which no
    // command line makes: its busy byte set directly in the installed copy.
    copy.SetByte(BusyOffset(kHardwareRecord), 0xFF);
    machine.portLog().clear();
    machine.raiseIrq(c.hardware);
    machine.idle(5000);

    ASSERT_EQ(watch.calls.size(), 1u);
    EXPECT_TRUE(watch.calls[0].preservedEverything());
    EXPECT_EQ(routine.calls, 0u);
    // No mask access, only the end of interrupt on the line's own controller.
    EXPECT_EQ(WritesIn(AccessesFrom(machine, copy.Segment())), c.eoi);
    EXPECT_TRUE(ReadsIn(AccessesFrom(machine, copy.Segment())).empty());
    EXPECT_EQ(machine.pic().primary.isr, 0);
    EXPECT_EQ(machine.pic().secondary.isr, 0);
    EXPECT_EQ(copy.Byte(BusyOffset(kHardwareRecord)), 0xFF) << "the busy byte belongs to the handler below";

    // The handler becomes idle again: the line and a lower line still work.
    copy.SetByte(BusyOffset(kHardwareRecord), 0x00);
    machine.raiseIrq(c.hardware);
    machine.idle(5000);
    EXPECT_EQ(routine.calls, 1u);
    machine.raiseIrq(c.lowerLine);
    machine.idle(5000);
    EXPECT_EQ(lower.calls, 1u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, BusyHandler,
    testing::Values(BusyCase{3, 4, {{0x20, 0x20}}, 6}, BusyCase{5, 10, {{0x20, 0x20}}, 7},
                    BusyCase{10, 5, {{0xA0, 0x20}, {0x20, 0x20}}, 14}, BusyCase{12, 11, {{0xA0, 0x20}, {0x20, 0x20}}, 15}),
    [](const auto& info) {
        return "Hardware" + std::to_string(info.param.hardware) + "Software" + std::to_string(info.param.software);
    });
// clang-format on

// The busy case as it happens: the software's routine acknowledges its line
// and enables interrupts, and the device interrupts again meanwhile.
TEST(BusyHandler, ADeviceInterruptDuringARoutineThatEnablesInterruptsIsAcknowledged)
{
    Machine machine(WithoutTimer());
    pcsim::SoftwareRoutine& routine = machine.installRoutine(
        pcsim::vectorOfIrq(4), RoutineScript().eoiFor(4).enableInterrupts().raiseIrq(3).spend(40).disableInterrupts());
    InstalledCopy copy(machine, {.hardwareIrq = 3, .softwareIrq = 4});
    SetMasks(machine, 0x0000);
    pcsim::HandlerWatch& watch = machine.watchVector(pcsim::vectorOfIrq(3));

    machine.raiseIrq(3);
    machine.idle(5000);

    EXPECT_EQ(routine.calls, 1u) << "the nested interrupt must not reach the routine";
    ASSERT_EQ(watch.calls.size(), 2u);
    for (const pcsim::HandlerCall& call : watch.calls) {
        EXPECT_TRUE(call.preservedEverything()) << pcsim::toString(call.entry);
    }
    EXPECT_GT(watch.calls[1].enteredAt, watch.calls[0].enteredAt);
    EXPECT_LT(watch.calls[1].returnedAt, watch.calls[0].returnedAt);
    EXPECT_EQ(machine.pic().primary.isr, 0);
    EXPECT_EQ(copy.Byte(BusyOffset(kHardwareRecord)), 0x00);

    // And the line is alive afterwards.
    machine.raiseIrq(3);
    machine.idle(5000);
    EXPECT_EQ(routine.calls, 2u);
}

// A routine that enables interrupts lets the timer tick run MaskFollower in
// the middle; the handler still finishes: masks followed, both idle.
TEST(BusyHandler, MaskFollowerRunsInsideARoutineThatEnablesInterrupts)
{
    Machine machine(WithoutTimer());
    pcsim::SoftwareRoutine& routine = machine.installRoutine(
        pcsim::vectorOfIrq(4),
        RoutineScript().maskLine(4).enableInterrupts().raiseIrq(0).spend(40).disableInterrupts().eoiFor(4));
    InstalledCopy copy(machine, {.hardwareIrq = 3, .softwareIrq = 4});
    SetMasks(machine, 0x0000);
    pcsim::HandlerWatch& device = machine.watchVector(pcsim::vectorOfIrq(3));
    pcsim::HandlerWatch& timer = machine.watchVector(0x08);
    const uint32_t ticks = machine.timerTicks();

    machine.portLog().clear();
    machine.raiseIrq(3);
    machine.idle(5000);

    ASSERT_EQ(routine.calls, 1u);
    ASSERT_EQ(device.calls.size(), 1u);
    ASSERT_EQ(timer.calls.size(), 1u);
    EXPECT_GT(timer.calls[0].enteredAt, device.calls[0].enteredAt);
    EXPECT_LT(timer.calls[0].returnedAt, device.calls[0].returnedAt);
    EXPECT_EQ(machine.timerTicks(), ticks + 1);
    EXPECT_TRUE(device.calls[0].preservedEverything());
    EXPECT_TRUE(timer.calls[0].preservedEverything());

    // The follower masked the device's line during the routine; the handler
    // saw the change from its snapshot and wrote the followed word again.
    std::vector<PortWrite> maskWrites;
    for (const PortWrite& w : WritesIn(AccessesFrom(machine, copy.Segment()))) {
        if (w.port == kMaskPrimary || w.port == kMaskSecondary)
            maskWrites.push_back(w);
    }
    EXPECT_EQ(maskWrites, (std::vector<PortWrite>{{0x21, 0x18}, {0xA1, 0x00}, {0x21, 0x18}, {0xA1, 0x00}}));
    EXPECT_EQ(Masks(machine), 0x0018);
    EXPECT_EQ(copy.Byte(BusyOffset(kTimerRecord)), 0x00);
    EXPECT_EQ(copy.Byte(BusyOffset(kHardwareRecord)), 0x00);
}

}  // namespace
}  // namespace velotar::test

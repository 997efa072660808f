// Every path of the two interrupt handlers, taken while a foreground
// program with distinctive registers spins: each call returns every
// register and flag the program had, the software's routine is entered
// with those registers, and the handler's own use of the interrupted stack
// stays within a few words.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "machine_view.h"
#include "register_driver.h"
#include "installed_copy.h"

namespace velotar::test {
namespace {

using pcsim::Machine;
using pcsim::RoutineScript;

constexpr uint64_t kTick = 20000;

enum class Handler {
    Redirect,
    Follower
};

struct PathCase {
    const char* name;
    Handler handler;
    int hardware;
    int software;
    uint16_t masks;
    RoutineScript routine;                     // on the software line's vector
    std::function<void(InstalledCopy&)> state;  // the copy's state before the run
    bool reachesRoutine;
    bool passThrough;   // the hardware vector's previous handler serves it
    uint16_t ownBytes;  // the handler's own stack bytes beyond the frame, outside any called handler
};

DriverRegisters Foreground()
{
    DriverRegisters r = Distinctive(0xA1A2);
    r.flags = uint16_t(r.flags | pcsim::flag::IF);
    return r;
}

struct Observed {
    std::vector<pcsim::HandlerCall> calls;    // on the watched vector, interrupting the spin
    std::vector<pcsim::HandlerCall> routine;  // on the software line's vector
    std::vector<pcsim::Registers> recorded;   // by the routine at its first step
    std::vector<pcsim::Registers> previous;   // by the hardware vector's previous handler
    size_t residentAccesses = 0;              // port accesses by the copy's code
    uint16_t psp = 0;
};

// Runs the spinning foreground with the copy installed (or, for the
// baseline, without it) and collects what the handlers did.
Observed RunPath(const PathCase& c, bool installed)
{
    Machine machine(c.handler == Handler::Follower ? WithTimer(kTick) : WithoutTimer());
    RoutineScript routine = RoutineScript().recordRegisters();
    for (const auto& step : c.routine.steps()) {
        switch (step.op) {
        case RoutineScript::Op::OutByte:
            routine.out(step.port, step.value);
            break;
        case RoutineScript::Op::MaskLine:
            routine.maskLine(step.line);
            break;
        case RoutineScript::Op::UnmaskLine:
            routine.unmaskLine(step.line);
            break;
        default:
            ADD_FAILURE() << "step not used by these cases";
        }
    }
    pcsim::SoftwareRoutine& software = machine.installRoutine(pcsim::vectorOfIrq(c.software), routine);
    pcsim::SoftwareRoutine& previous = machine.installRoutine(pcsim::vectorOfIrq(c.hardware),
                                                              RoutineScript().recordRegisters().eoiFor(c.hardware));
    std::optional<InstalledCopy> copy;
    if (installed) {
        copy.emplace(machine, CopySettings{.hardwareIrq = c.hardware, .softwareIrq = c.software});
        if (c.state)
            c.state(*copy);
    }
    SetMasks(machine, c.masks);

    const uint8_t watched = c.handler == Handler::Redirect ? pcsim::vectorOfIrq(c.hardware) : 0x08;
    pcsim::HandlerWatch& watch = machine.watchVector(watched);
    pcsim::HandlerWatch& softwareWatch = machine.watchVector(pcsim::vectorOfIrq(c.software));
    if (c.handler == Handler::Redirect) {
        machine.raiseIrqAt(c.hardware, machine.instructions() + 3000);
        machine.raiseIrqAt(c.hardware, machine.instructions() + 20000);
    }
    const pcsim::RunResult result = RunDriver(machine, {Foreground(), 0, true});
    EXPECT_EQ(result.ending, pcsim::Ending::Exit) << result.describe();

    Observed seen;
    seen.psp = result.psp;
    for (const pcsim::HandlerCall& call : watch.calls) {
        if (call.entry.cs == result.psp)
            seen.calls.push_back(call);
    }
    seen.routine = softwareWatch.calls;
    seen.recorded = software.recorded;
    seen.previous = previous.recorded;
    seen.residentAccesses = copy ? AccessesFrom(machine, copy->Segment()).size() : 0;
    return seen;
}

class Preservation : public testing::TestWithParam<PathCase> {};

TEST_P(Preservation, EveryRegisterAndFlagComeBackAndTheStackUseIsAFewWords)
{
    const PathCase& c = GetParam();
    const Observed seen = RunPath(c, true);
    ASSERT_GE(seen.calls.size(), 2u) << "the spin was not interrupted twice";

    const uint16_t wanted = uint16_t(Foreground().flags);
    for (const pcsim::HandlerCall& call : seen.calls) {
        SCOPED_TRACE(pcsim::toString(call.entry));
        EXPECT_TRUE(call.preservedEverything()) << "exit:\n" << (call.exit ? pcsim::toString(*call.exit) : "none");
        EXPECT_EQ(uint16_t(call.entry.flags), wanted);
    }

    if (c.passThrough) {
        EXPECT_EQ(seen.residentAccesses, 0u) << "suspended: the masks are no longer followed";
        EXPECT_TRUE(seen.recorded.empty()) << "suspended: the software's routine is not invoked";
    }

    // What the routine (or the previous handler) saw on entry.
    const std::vector<pcsim::Registers>& entered = c.passThrough ? seen.previous : seen.recorded;
    if (!c.reachesRoutine && !c.passThrough) {
        EXPECT_TRUE(seen.recorded.empty());
        EXPECT_TRUE(seen.previous.empty());
    } else if (c.handler == Handler::Redirect) {
        ASSERT_EQ(entered.size(), seen.calls.size());
        for (size_t i = 0; i < entered.size(); ++i) {
            const pcsim::Registers& at = entered[i];
            const pcsim::Registers& from = seen.calls[i].entry;
            EXPECT_EQ(at.eax, from.eax);
            EXPECT_EQ(at.ebx, from.ebx);
            EXPECT_EQ(at.ecx, from.ecx);
            EXPECT_EQ(at.edx, from.edx);
            EXPECT_EQ(at.esi, from.esi);
            EXPECT_EQ(at.edi, from.edi);
            EXPECT_EQ(at.ebp, from.ebp);
            EXPECT_EQ(at.ds, from.ds);
            EXPECT_EQ(at.es, from.es);
            EXPECT_EQ(at.ss, from.ss);
            EXPECT_EQ(uint16_t(at.flags), uint16_t(from.flags & ~(pcsim::flag::IF | pcsim::flag::TF)))
                << "the flags of the interrupted program, interrupts disabled";
            // The hardware frame, and for the routine the frame of the INT:
            // the handler has nothing of its own on the stack at that point.
            EXPECT_EQ(at.sp(), uint16_t(from.sp() - (c.passThrough ? 6 : 12)));
        }
    }

    // Stack: the same run without Velotar, where the routine or the previous
    // handler sits on the vector itself, gives what the called code uses.
    const Observed baseline = RunPath(c, false);
    uint16_t called = 0;
    if (c.passThrough || c.handler == Handler::Follower) {
        ASSERT_FALSE(baseline.calls.empty());
        for (const auto& call : baseline.calls)
            called = std::max(called, call.stackDepth());
        called = uint16_t(called + (c.handler == Handler::Follower ? 6 : 0));  // the simulated interrupt's frame
    } else if (c.reachesRoutine) {
        for (const auto& call : seen.routine)
            called = std::max(called, uint16_t(6 + call.stackDepth()));
    }
    for (const pcsim::HandlerCall& call : seen.calls) {
        EXPECT_LE(call.stackDepth(), std::max<uint16_t>(uint16_t(6 + c.ownBytes), called));
    }
}

// A handler inside its busy section further down the stack, which no
// command line makes: its busy byte set directly in the installed copy.
const auto kSetBusy = [](unsigned record) {
    return [record](InstalledCopy& copy) { copy.SetByte(BusyOffset(record), 0xFF); };
};
const auto kSuspend = [](InstalledCopy& copy) { copy.Suspend(); };

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, Preservation,
    testing::Values(
        PathCase{"RedirectMasksUnchanged", Handler::Redirect, 3, 4, 0x0000, RoutineScript().eoiPrimary(), {}, true, false, 6},
        PathCase{"RedirectMasksChanged", Handler::Redirect, 3, 4, 0x0000, RoutineScript().maskLine(6).eoiPrimary(), {}, true, false, 6},
        PathCase{"RedirectAcrossControllers", Handler::Redirect, 10, 5, 0x0000, RoutineScript().eoiPrimary(), {}, true, false, 6},
        PathCase{"RedirectPassThrough", Handler::Redirect, 10, 5, 0x0000, RoutineScript().eoiPrimary(), kSuspend, false, true, 2},
        PathCase{"RedirectBusy", Handler::Redirect, 10, 5, 0x0000, RoutineScript().eoiPrimary(), kSetBusy(kHardwareRecord), false, false, 4},
        PathCase{"FollowerBitsAgree", Handler::Follower, 10, 5, 0x0000, RoutineScript(), {}, false, false, 6},
        PathCase{"FollowerBitsDiffer", Handler::Follower, 10, 5, 0x0020, RoutineScript(), {}, false, false, 6},
        PathCase{"FollowerPassThrough", Handler::Follower, 10, 5, 0x0020, RoutineScript(), kSuspend, false, false, 6},
        PathCase{"FollowerBusy", Handler::Follower, 10, 5, 0x0020, RoutineScript(), kSetBusy(kTimerRecord), false, false, 6}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace velotar::test

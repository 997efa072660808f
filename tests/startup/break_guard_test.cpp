// The break guards: while they are on, Ctrl-C and Ctrl-Break end nothing;
// every way out of the program puts the BREAK state and vectors 1Bh and 23h
// back as they were, and the ways out of StartUp never touch them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "startup/startup_run.h"
#include "harness/velotar_image.h"

namespace startup_test {
namespace {

// Handlers that nothing calls in these runs; only their addresses matter.
constexpr pcsim::FarPtr kOwnCtrlBreak{0xD000, 0x1B1B};
constexpr pcsim::FarPtr kOwnCtrlC{0xD000, 0x2323};

struct DosCall {
    std::uint16_t ax;
    std::uint16_t dx;
    std::uint16_t ds;
    bool interruptsEnabled;  // IF of the caller
    std::uint64_t returnedAt;
};

// The int 21h calls the program at `psp` made, in order.
std::vector<DosCall> DosCalls(const pcsim::HandlerWatch& watch, std::uint16_t psp)
{
    std::vector<DosCall> calls;
    for (const pcsim::HandlerCall& call : watch.calls) {
        if (!call.hardware && call.entry.cs == psp + 0x10) {
            calls.push_back({call.entry.ax(), call.entry.dx(), call.entry.ds, (call.entry.flags & pcsim::flag::IF) != 0,
                             call.returnedAt});
        }
    }
    return calls;
}

// The break-guard calls among them: SetVector of 1Bh or 23h, SetBreakState.
std::vector<DosCall> GuardCalls(const std::vector<DosCall>& calls)
{
    std::vector<DosCall> guard;
    for (const DosCall& call : calls) {
        if (call.ax == 0x251B || call.ax == 0x2523 || call.ax == 0x3301) {
            guard.push_back(call);
        }
    }
    return guard;
}

std::vector<std::uint8_t> Signature()
{
    const velotar::test::VelotarImage image(VelotarExe());
    const std::vector<std::uint8_t> bytes = image.Image();
    return {bytes.begin(), bytes.begin() + 86};
}

struct WayOut {
    const char* name;
    const char* tail;
    std::vector<std::string> environment;
    bool guardsGoOn;          // StartUp got as far as BreakGuardOn
    bool copyInstalledFirst;  // a run of "/I5 /I4" before this one
    bool signatureOnC0;       // another copy answers on identifier C0h
    pcsim::Ending ending;
    std::uint8_t exitCode;
};

struct GuardCase {
    WayOut way;
    bool breakOn;
};

void PrintTo(const GuardCase& c, std::ostream* out)
{
    *out << c.way.name << (c.breakOn ? " BREAK on" : " BREAK off");
}

class EveryWayOut : public testing::TestWithParam<GuardCase> {};

TEST_P(EveryWayOut, PutsBreakStateAndBothVectorsBack)
{
    const WayOut& way = GetParam().way;
    const bool breakOn = GetParam().breakOn;
    pcsim::MachineConfig config;
    config.breakOn = breakOn;
    config.mouseDriver = true;
    if (way.signatureOnC0) {
        config.multiplexPrograms.push_back(pcsim::MultiplexProgram{0xC0, 0xFF, Signature()});
    }
    pcsim::Machine machine(config);
    if (way.copyInstalledFirst) {
        const auto installed = Start(machine, {.tail = "/I5 /I4"});
        ASSERT_EQ(installed.result.ending, pcsim::Ending::KeepResident) << installed.result.describe();
        machine.writeGuard().allowOwner(installed.result.psp);
    }
    machine.setVector(0x1B, kOwnCtrlBreak);
    machine.setVector(0x23, kOwnCtrlC);
    const pcsim::HandlerWatch& dos = machine.watchVector(0x21);

    const auto outcome = Start(
        machine, {.tail = way.tail, .environment = way.environment, .keys = {pcsim::keys::Enter, pcsim::keys::Enter}});
    EXPECT_EQ(outcome.result.ending, way.ending) << outcome.result.describe();
    EXPECT_EQ(outcome.result.exitCode, way.exitCode) << outcome.result.describe();
    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;

    EXPECT_EQ(machine.vector(0x1B), kOwnCtrlBreak);
    EXPECT_EQ(machine.vector(0x23), kOwnCtrlC);
    EXPECT_EQ(machine.breakState(), breakOn);

    const std::uint16_t psp = outcome.result.psp;
    const std::vector<DosCall> calls = DosCalls(dos, psp);
    const std::vector<DosCall> guard = GuardCalls(calls);
    if (!way.guardsGoOn) {
        // BreakGuardOff before BreakGuardOn: no vector and no BREAK state set.
        EXPECT_TRUE(guard.empty()) << guard.size() << " guard calls";
        return;
    }
    // On: 1Bh and 23h to BreakIgnore, BREAK off. Off: BREAK as found, then
    // both vectors as found.
    const std::uint16_t segment = static_cast<std::uint16_t>(psp + 0x10);
    const std::uint16_t breakIgnore = static_cast<std::uint16_t>(Map().At("BreakIgnore"));
    ASSERT_EQ(guard.size(), 6u);
    EXPECT_EQ(guard[0].ax, 0x251B);
    EXPECT_EQ(guard[0].ds, segment);
    EXPECT_EQ(guard[0].dx, breakIgnore);
    EXPECT_EQ(guard[1].ax, 0x2523);
    EXPECT_EQ(guard[1].ds, segment);
    EXPECT_EQ(guard[1].dx, breakIgnore);
    EXPECT_EQ(guard[2].ax, 0x3301);
    EXPECT_EQ(guard[2].dx & 0xFF, 0x00);
    EXPECT_EQ(guard[3].ax, 0x3301);
    EXPECT_EQ(guard[3].dx & 0xFF, breakOn ? 0x01 : 0x00);
    EXPECT_EQ(guard[4].ax, 0x251B);
    EXPECT_EQ((pcsim::FarPtr{guard[4].ds, guard[4].dx}), kOwnCtrlBreak);
    EXPECT_EQ(guard[5].ax, 0x2523);
    EXPECT_EQ((pcsim::FarPtr{guard[5].ds, guard[5].dx}), kOwnCtrlC);

    // Both vector groups run with interrupts disabled, and BreakGuardOff
    // returns with them enabled: the next DOS call comes with IF set.
    bool afterGuardsOff = false;
    bool nextCallSeen = false;
    for (const DosCall& call : calls) {
        const std::uint8_t function = static_cast<std::uint8_t>(call.ax >> 8);
        const std::uint8_t vector = static_cast<std::uint8_t>(call.ax);
        if ((function == 0x25 || function == 0x35) && (vector == 0x1B || vector == 0x23)) {
            EXPECT_FALSE(call.interruptsEnabled) << "vector call " << std::hex << call.ax << " with IF set";
        }
        if (afterGuardsOff && !nextCallSeen) {
            EXPECT_TRUE(call.interruptsEnabled) << "call " << std::hex << call.ax << " after BreakGuardOff";
            nextCallSeen = true;
        }
        if (call.ax == 0x2523 && call.returnedAt == guard[5].returnedAt) {
            afterGuardsOff = true;
        }
    }
    EXPECT_TRUE(nextCallSeen) << "nothing followed BreakGuardOff";
}

const WayOut kWaysOut[] = {
    {"Usage", "/?", {}, false, false, false, pcsim::Ending::Exit, 0},
    {"SwitchError", "/X", {}, false, false, false, pcsim::Ending::Exit, 0},
    {"EnvironmentError", "/I5 /I4", {"ZULCOM1=/I99"}, false, false, false, pcsim::Ending::Exit, 0},
    {"IrqPairError", "/I5", {}, true, false, false, pcsim::Ending::Exit, 0},
    {"AlreadyInstalled", "/I5 /I4", {}, true, false, true, pcsim::Ending::Exit, 1},
    {"NothingToRemove", "/D", {}, true, false, false, pcsim::Ending::Exit, 3},
    {"Installed", "/I5 /I4 /M", {}, true, false, false, pcsim::Ending::KeepResident, 0},
    {"Removed", "/D", {}, true, true, false, pcsim::Ending::Exit, 0},
};

std::vector<GuardCase> GuardCases()
{
    std::vector<GuardCase> cases;
    for (const WayOut& way : kWaysOut) {
        cases.push_back({way, false});
        cases.push_back({way, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, EveryWayOut, testing::ValuesIn(GuardCases()),
                         [](const testing::TestParamInfo<GuardCase>& info) {
                             return std::string(info.param.way.name) + (info.param.breakOn ? "BreakOn" : "BreakOff");
                         });

// A switch error leaves the machine as it was before the start: vectors,
// BREAK state, memory and the keyboard buffer.
TEST(SwitchError, LeavesEverythingAsBefore)
{
    for (const bool breakOn : {false, true}) {
        pcsim::MachineConfig config;
        config.breakOn = breakOn;
        pcsim::Machine machine(config);
        const pcsim::VectorTable vectors = machine.vectors();
        const auto chain = machine.memoryChain();
        const auto outcome = StartWithKey(machine, "/I5 /I4 /9");
        ExpectExit(outcome, 0);
        EXPECT_EQ(outcome.result.console, ErrorExitConsole(kSwitchErrorText));
        EXPECT_EQ(machine.vectors(), vectors);
        EXPECT_EQ(machine.breakState(), breakOn);
        EXPECT_EQ(machine.memoryChain(), chain);
        EXPECT_TRUE(machine.keyBuffer().empty());
    }
}

struct BreakKeyCase {
    const char* name;
    pcsim::Key key;
    bool breakOn;
    const char* echo;  // what DOS shows when it sees the key as Ctrl-C
};

void PrintTo(const BreakKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class BreakKeysWhileOn : public testing::TestWithParam<BreakKeyCase> {};

// The instruction at which the program at "/D" has just switched the guards
// on, on a machine built from `config`.
std::uint64_t GuardsOnAt(const pcsim::MachineConfig& config)
{
    pcsim::Machine machine(config);
    const pcsim::HandlerWatch& dos = machine.watchVector(0x21);
    const auto outcome = Start(machine, {.tail = "/D"});
    for (const DosCall& call : DosCalls(dos, outcome.result.psp)) {
        if (call.ax == 0x3301 && (call.dx & 0xFF) == 0) {
            return call.returnedAt;
        }
    }
    ADD_FAILURE() << "the guards never went on";
    return 0;
}

// "/D" with nothing installed ends in FatalExit 3, whose PrintString DOS
// checks for Ctrl-C. A Ctrl-C typed while the guards are on reaches
// BreakIgnore through 23h and DOS goes on with the message; a Ctrl-Break
// reaches BreakIgnore through 1Bh and DOS never hears of it.
TEST_P(BreakKeysWhileOn, EndNothing)
{
    const BreakKeyCase& c = GetParam();
    pcsim::MachineConfig config;
    config.breakOn = c.breakOn;
    const std::uint64_t guardsOn = GuardsOnAt(config);

    pcsim::Machine machine(config);
    const pcsim::HandlerWatch& dos = machine.watchVector(0x21);
    const pcsim::HandlerWatch& ctrlBreak = machine.watchVector(0x1B);
    const pcsim::VectorTable vectors = machine.vectors();
    machine.typeKeyAt(c.key, guardsOn + 1);
    const auto outcome = Start(machine, {.tail = "/D"});
    ExpectExit(outcome, 3);
    EXPECT_EQ(outcome.keysLeft, 0u);
    EXPECT_EQ(outcome.result.console, StartPrefix() + c.echo + kFatalNotInstalled);
    EXPECT_EQ(machine.vectors(), vectors);
    EXPECT_EQ(machine.breakState(), c.breakOn);

    // The key really came while the guards were on.
    ASSERT_EQ(GuardsOnAt(config), guardsOn);
    const std::vector<DosCall> guard = GuardCalls(DosCalls(dos, outcome.result.psp));
    ASSERT_EQ(guard.size(), 6u);
    EXPECT_LT(guard[2].returnedAt, guardsOn + 2);
    if (c.key.ctrlBreak) {
        ASSERT_EQ(ctrlBreak.calls.size(), 1u);
        EXPECT_TRUE(ctrlBreak.calls[0].preservedEverything()) << "BreakIgnore changed a register or flag";
        EXPECT_LT(ctrlBreak.calls[0].enteredAt, guard[3].returnedAt);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakKeysWhileOn,
                         testing::Values(BreakKeyCase{"CtrlCBreakOff", pcsim::keys::CtrlC, false, "^C\r\n"},
                                         BreakKeyCase{"CtrlCBreakOn", pcsim::keys::CtrlC, true, "^C\r\n"},
                                         BreakKeyCase{"CtrlBreakBreakOff", pcsim::keys::CtrlBreak, false, ""},
                                         BreakKeyCase{"CtrlBreakBreakOn", pcsim::keys::CtrlBreak, true, ""}),
                         [](const testing::TestParamInfo<BreakKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace startup_test

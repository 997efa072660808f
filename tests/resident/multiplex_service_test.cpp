// MultiplexService in pcsim: every reply of the copy's identifier exactly as
// its register contract says, everything else passed down the chain, and
// the removal request with its wait.
#include <gtest/gtest.h>

#include <functional>

#include "machine_view.h"
#include "register_driver.h"
#include "installed_copy.h"

namespace velotar::test {
namespace {

using pcsim::Machine;
using pcsim::RoutineScript;

// The copy's identifier: C0h belongs to another program, so the installer
// takes the next one, and a service that answered C0h would show.
constexpr uint8_t kId = 0xC1;

// COM2's registers as a driver left them, for the copy to save and report.
constexpr uint16_t kCom2 = 0x02F8;
constexpr uint8_t kCom2Ier = 0x0B;
constexpr uint8_t kCom2Mcr = 0x0F;

// Another resident program on C0h, and COM2 armed.
pcsim::MachineConfig MultiplexMachine()
{
    pcsim::MachineConfig config = WithoutTimer();
    config.multiplexPrograms = {{.id = 0xC0, .alReply = 0xFF, .signature = {'O', 'T', 'H', 'E', 'R'}}};
    pcsim::UartRegisters com2;
    com2.ier = kCom2Ier;
    com2.mcr = kCom2Mcr;
    config.uarts = {pcsim::UartConfig{0x3F8, {}}, pcsim::UartConfig{kCom2, com2}};
    return config;
}

// A copy whose every reply field holds a value of its own, with a routine
// below it on the multiplex chain that counts what reaches it and passes it
// on (so that the installer's identifier search finds the program on C0h).
struct Multiplex {
    explicit Multiplex(CopySettings settings = Filled())
        : machine(MultiplexMachine()),
          below(machine.installRoutine(0x2F, RoutineScript().recordRegisters().chainToPrevious())),
          copy(machine, settings)
    {
        // The installer's own search went through the routine; only what
        // comes after counts.
        below.calls = 0;
        below.recorded.clear();
        below.recordedAt.clear();
    }
    static CopySettings Filled() { return {.hardwareIrq = 10, .softwareIrq = 5, .com = 2, .mouseGate = true}; }
    pcsim::HandlerCall Call(uint16_t ax) { return CallInterrupt(machine, 0x2F, Distinctive(ax)); }

    Machine machine;
    pcsim::SoftwareRoutine& below;
    InstalledCopy copy;
};

// ---- The reply table -------------------------------------------------------

struct ReplyCase {
    const char* name;
    uint8_t function;
    CopySettings settings;
    uint8_t passThroughBefore;                                         // FFh: suspended first
    std::function<void(DriverRegisters&, const InstalledCopy&)> reply;  // what the call changes
    uint8_t passThroughAfter;
    uint8_t removeRequestedAfter;
};

class Reply : public testing::TestWithParam<ReplyCase> {};

TEST_P(Reply, ChangesExactlyTheRegistersOfItsContractAndAnswersItself)
{
    const ReplyCase& c = GetParam();
    Multiplex m(c.settings);
    ASSERT_EQ(m.copy.MultiplexId(), kId);
    if (c.passThroughBefore == kFlagOn)
        m.copy.Suspend();

    const DriverRegisters in = Distinctive(uint16_t(kId << 8 | c.function));
    DriverRegisters expected = in;
    c.reply(expected, m.copy);
    const pcsim::HandlerCall call = m.Call(in.ax);

    ASSERT_TRUE(call.returned());
    EXPECT_TRUE(SameRegisters(*call.exit, expected)) << "got:\n" << pcsim::toString(*call.exit);
    EXPECT_EQ(call.exit->sssp(), call.entry.sssp());
    EXPECT_EQ(call.exit->csip(), call.entry.csip());
    EXPECT_LE(call.stackDepth(), 8) << "the frame and one word";
    EXPECT_EQ(m.below.calls, 0u) << "the copy's own call went down the chain";
    EXPECT_EQ(m.copy.Byte(kPassThrough), c.passThroughAfter);
    EXPECT_EQ(m.copy.Byte(kRemoveRequested), c.removeRequestedAfter);
}

CopySettings WithoutMouse()
{
    CopySettings s = Multiplex::Filled();
    s.mouseGate = false;
    s.com = 0;
    return s;
}

void Unchanged(DriverRegisters&, const InstalledCopy&) {}
void InstallCheckReply(DriverRegisters& r, const InstalledCopy& copy)
{
    r.ax = uint16_t((r.ax & 0xFF00) | 0xFF);
    r.es = copy.Segment();
    r.di = 0x0000;
}
void QueryStatusReply(DriverRegisters& r, uint8_t passThrough)
{
    r.ax = uint16_t((r.ax & 0xFF00) | 0xFF);
    r.bx = uint16_t((r.bx & 0xFF00) | passThrough);
    r.dx = 0x0A05;  // DH hardwareIrq 10, DL softwareIrq 5
}
void RemoveRequestReply(DriverRegisters& r, const InstalledCopy& copy, uint8_t mouseGateHooked, uint16_t uart,
                        uint16_t savedIerMcr)
{
    r.ax = uint16_t(mouseGateHooked << 8 | 0xFF);
    r.bx = copy.Psp();
    r.cx = uart;
    r.dx = savedIerMcr;
    r.ds = copy.Segment();
    r.di = RecordOffset(kTimerRecord);
}
constexpr uint16_t kCom2Saved = uint16_t(kCom2Ier << 8 | kCom2Mcr);

INSTANTIATE_TEST_SUITE_P(
    Functions, Reply,
    testing::Values(ReplyCase{"InstallCheck", 0x00, Multiplex::Filled(), 0x00, InstallCheckReply, 0x00, 0x00},
                    ReplyCase{"InstallCheckSuspended", 0x00, Multiplex::Filled(), 0xFF, InstallCheckReply, 0xFF, 0x00},
                    ReplyCase{"RemoveRequest", 0x01, Multiplex::Filled(), 0x00,
                              [](DriverRegisters& r, const InstalledCopy& copy) {
                                  RemoveRequestReply(r, copy, 0xFF, kCom2, kCom2Saved);
                              },
                              0xFF, 0xFF},
                    ReplyCase{"RemoveRequestSuspended", 0x01, Multiplex::Filled(), 0xFF,
                              [](DriverRegisters& r, const InstalledCopy& copy) {
                                  RemoveRequestReply(r, copy, 0xFF, kCom2, kCom2Saved);
                              },
                              0xFF, 0xFF},
                    ReplyCase{"RemoveRequestWithoutMouseOrPort", 0x01, WithoutMouse(), 0x00,
                              [](DriverRegisters& r, const InstalledCopy& copy) {
                                  RemoveRequestReply(r, copy, 0x00, 0x0000, 0x0000);
                              },
                              0xFF, 0xFF},
                    ReplyCase{"QueryStatusActive", 0x02, Multiplex::Filled(), 0x00,
                              [](DriverRegisters& r, const InstalledCopy&) { QueryStatusReply(r, 0x00); }, 0x00, 0x00},
                    ReplyCase{"QueryStatusSuspended", 0x02, Multiplex::Filled(), 0xFF,
                              [](DriverRegisters& r, const InstalledCopy&) { QueryStatusReply(r, 0xFF); }, 0xFF,
                              0x00},
                    ReplyCase{"Resume", 0x03, Multiplex::Filled(), 0xFF, Unchanged, 0x00, 0x00},
                    ReplyCase{"Suspend", 0x04, Multiplex::Filled(), 0x00, Unchanged, 0xFF, 0x00},
                    ReplyCase{"Function05", 0x05, Multiplex::Filled(), 0x00, Unchanged, 0x00, 0x00},
                    ReplyCase{"Function80", 0x80, Multiplex::Filled(), 0xFF, Unchanged, 0xFF, 0x00},
                    ReplyCase{"FunctionFF", 0xFF, Multiplex::Filled(), 0x00, Unchanged, 0x00, 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MultiplexService, SuspendAndResumeShowInQueryStatus)
{
    Multiplex m;
    m.Call(uint16_t(kId << 8 | 0x04));
    EXPECT_EQ(m.Call(uint16_t(kId << 8 | 0x02)).exit->bx() & 0xFF, 0xFF);
    m.Call(uint16_t(kId << 8 | 0x03));
    EXPECT_EQ(m.Call(uint16_t(kId << 8 | 0x02)).exit->bx() & 0xFF, 0x00);
}

// ---- Passed on ---------------------------------------------------------------

// What the routine below sees of a call passed on: the caller's registers,
// the flags of entry and nothing pushed on top of the frame.
void ExpectPassedOnUntouched(const Multiplex& m, const pcsim::HandlerCall& call, const DriverRegisters& in)
{
    ASSERT_EQ(m.below.calls, 1u);
    ASSERT_EQ(m.below.recorded.size(), 1u);
    const pcsim::Registers& seen = m.below.recorded[0];
    DriverRegisters live = in;
    live.flags = uint16_t(in.flags & ~(pcsim::flag::IF | pcsim::flag::TF));
    EXPECT_TRUE(SameRegisters(seen, live)) << pcsim::toString(seen);
    EXPECT_EQ(seen.sp(), uint16_t(call.entry.sp() - 6));
    EXPECT_TRUE(call.preservedEverything());
}

TEST(MultiplexService, PassesOtherIdentifiersOnWithEveryRegisterAndTheFlagsUntouched)
{
    for (const uint16_t ax : {0xC200, 0xC401, 0x1600, 0xFF02, 0x00C3}) {
        Multiplex m;
        const DriverRegisters in = Distinctive(ax);
        const pcsim::HandlerCall call = m.Call(ax);
        SCOPED_TRACE(testing::Message() << "AX " << std::hex << ax);
        ExpectPassedOnUntouched(m, call, in);
    }
}

TEST(MultiplexService, AfterRemoveRequestEveryCallOfItsIdentifierGoesDownTheChain)
{
    for (const uint8_t function : {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}) {
        Multiplex fresh;  // a fresh routine below counts each call alone
        fresh.Call(uint16_t(kId << 8 | 0x01));
        ASSERT_EQ(fresh.copy.Byte(kRemoveRequested), 0xFF);
        const uint16_t ax = uint16_t(kId << 8 | function);
        const pcsim::HandlerCall call = fresh.Call(ax);
        SCOPED_TRACE(testing::Message() << "function " << int(function));
        ExpectPassedOnUntouched(fresh, call, Distinctive(ax));
        EXPECT_EQ(fresh.copy.Byte(kPassThrough), 0xFF) << "Resume must no longer reach the copy";
    }
}

// ---- RemoveRequest waits for the redirection handlers ---------------------

// A scripted device interrupt that marks the handler idle again: sets the
// busy byte at segment:offset to 00h, acknowledges the primary, returns.
std::vector<uint8_t> ClearBusyHandler(uint16_t segment, uint16_t offset)
{
    return {0x1E,  // push ds
            0x50,  // push ax
            0xB8,
            uint8_t(segment),
            uint8_t(segment >> 8),  // mov ax, segment
            0x8E,
            0xD8,  // mov ds, ax
            0xC6,
            0x06,
            uint8_t(offset),
            uint8_t(offset >> 8),
            0x00,  // mov byte [offset], 0
            0xB0,
            0x20,  // mov al, 20h
            0xE6,
            0x20,   // out 20h, al
            0x58,   // pop ax
            0x1F,   // pop ds
            0xCF};  // iret
}

class RemoveRequestWait : public testing::TestWithParam<unsigned> {};

TEST_P(RemoveRequestWait, ReturnsOnlyOnceTheBusyHandlerIsIdle)
{
    const unsigned record = GetParam();
    Multiplex m;
    // A handler hooked later that enables interrupts before chaining, so that
    // a device interrupt can reach the wait.
    m.machine.installRoutine(0x2F, RoutineScript().enableInterrupts().chainToPrevious());
    const pcsim::FarPtr clearer{0x9000, 0x0000};
    m.machine.writeBytes(clearer, ClearBusyHandler(m.copy.Segment(), uint16_t(BusyOffset(record))));
    m.machine.setVector(pcsim::vectorOfIrq(7), clearer);
    SetMasks(m.machine, 0x0000);
    pcsim::HandlerWatch& irq7 = m.machine.watchVector(pcsim::vectorOfIrq(7));

    // A handler inside its busy section further down the stack, which no
    // command line makes: its busy byte set directly in the installed copy.
    m.copy.SetByte(BusyOffset(record), 0xFF);
    const uint64_t clearAt = m.machine.instructions() + 30000;
    m.machine.raiseIrqAt(7, clearAt);
    const DriverRegisters in = Distinctive(uint16_t(kId << 8 | 0x01));
    const pcsim::HandlerCall call = CallInterrupt(m.machine, 0x2F, in);

    ASSERT_EQ(irq7.calls.size(), 1u);
    EXPECT_GE(call.returnedAt, irq7.calls[0].returnedAt) << "the reply came before the handler was idle";
    EXPECT_GE(irq7.calls[0].enteredAt, clearAt);
    DriverRegisters expected = in;
    RemoveRequestReply(expected, m.copy, 0xFF, kCom2, kCom2Saved);
    expected.flags = in.flags;
    EXPECT_TRUE(SameRegisters(*call.exit, expected)) << pcsim::toString(*call.exit);
    EXPECT_EQ(m.copy.Byte(kPassThrough), 0xFF);
    EXPECT_EQ(m.copy.Byte(BusyOffset(kTimerRecord)), 0x00);
    EXPECT_EQ(m.copy.Byte(BusyOffset(kHardwareRecord)), 0x00);
}

INSTANTIATE_TEST_SUITE_P(BusyRecords, RemoveRequestWait, testing::Values(kTimerRecord, kHardwareRecord),
                         [](const auto& info) { return info.param == kTimerRecord ? "Timer" : "HardwareLine"; });

// ---- An empty multiplex vector ---------------------------------------------

TEST(MultiplexService, AnEmptyVectorBecomesBareReturnSoAFreeIdentifierAnswersZero)
{
    pcsim::MachineConfig config = WithoutTimer();
    config.multiplexVector = pcsim::MultiplexVector::Empty;
    Machine machine(config);
    ASSERT_TRUE(machine.vector(0x2F).isNull());
    InstalledCopy copy(machine);
    EXPECT_EQ(copy.MultiplexId(), 0xC0);
    EXPECT_EQ(copy.PreviousHandler(kMultiplexRecord), copy.Entry("BareReturn"));

    for (const uint16_t ax : {0xC100, 0xD500, 0xFF00}) {
        const DriverRegisters in = Distinctive(ax);
        const pcsim::HandlerCall call = CallInterrupt(machine, 0x2F, in);
        SCOPED_TRACE(testing::Message() << "AX " << std::hex << ax);
        EXPECT_TRUE(SameRegisters(*call.exit, in)) << pcsim::toString(*call.exit);
        EXPECT_EQ(call.exit->al(), 0x00);
    }
}

}  // namespace
}  // namespace velotar::test

// MouseGate in pcsim: closed, every mouse call comes back unchanged and the
// driver is never reached; after RemoveRequest calls reach the driver as if
// made directly; with no driver nothing is chained to 0000:0000.
#include <gtest/gtest.h>

#include "machine_view.h"
#include "register_driver.h"
#include "installed_copy.h"

namespace velotar::test {
namespace {

using pcsim::Machine;

constexpr uint8_t kId = 0xC0;

pcsim::MachineConfig Mouse(bool driver)
{
    pcsim::MachineConfig config = WithoutTimer();
    config.mouseDriver = driver;
    return config;
}

void RequestRemoval(Machine& machine)
{
    CallInterrupt(machine, 0x2F, Distinctive(uint16_t(kId << 8 | 0x01)));
}

TEST(MouseGate, ClosedEveryCallReturnsUnchangedAndTheDriverIsNotCalled)
{
    for (const bool suspended : {false, true}) {
        Machine machine(Mouse(true));
        InstalledCopy copy(machine, {.mouseGate = true});
        ASSERT_EQ(copy.MultiplexId(), kId);
        ASSERT_EQ(machine.vector(0x33), copy.Entry("MouseGate"));
        if (suspended)
            copy.Suspend();  // suspension does not open the gate

        for (const uint16_t ax : {0x0000, 0x0003, 0x000B, 0x0024}) {
            SCOPED_TRACE(testing::Message() << "AX " << std::hex << ax << (suspended ? " suspended" : ""));
            const DriverRegisters in = Distinctive(ax);
            const pcsim::HandlerCall call = CallInterrupt(machine, 0x33, in);
            EXPECT_TRUE(SameRegisters(*call.exit, in)) << pcsim::toString(*call.exit);
            EXPECT_EQ(call.stackDepth(), 6) << "nothing beyond the interrupt frame";
        }
        EXPECT_EQ(machine.mouseCalls(), 0u);
    }
}

TEST(MouseGate, AfterRemoveRequestCallsReachTheDriverAsIfMadeDirectly)
{
    // The same calls on a machine without Velotar give the expected replies.
    Machine direct(Mouse(true));
    Machine gated(Mouse(true));
    InstalledCopy copy(gated, {.mouseGate = true});
    ASSERT_EQ(copy.MultiplexId(), kId);
    RequestRemoval(gated);

    for (const uint16_t ax : {0x0000, 0x0003, 0x0021}) {
        SCOPED_TRACE(testing::Message() << "AX " << std::hex << ax);
        const pcsim::HandlerCall expected = CallInterrupt(direct, 0x33, Distinctive(ax));
        const pcsim::HandlerCall call = CallInterrupt(gated, 0x33, Distinctive(ax));
        // The calling program lies higher behind the resident copy: its own
        // CS and SS differ, every other register must not.
        pcsim::Registers wanted = *expected.exit;
        wanted.cs = call.entry.cs;
        wanted.ss = call.entry.ss;
        EXPECT_EQ(*call.exit, wanted) << pcsim::toString(*call.exit);
    }
    EXPECT_EQ(gated.mouseCalls(), 3u);
    EXPECT_EQ(gated.mouseCallAx(), (std::vector<uint16_t>{0x0000, 0x0003, 0x0021}));
}

TEST(MouseGate, WithNoDriverAnOpenGateReturnsThroughBareReturn)
{
    Machine machine(Mouse(false));
    ASSERT_TRUE(machine.vector(0x33).isNull());
    InstalledCopy copy(machine, {.mouseGate = true});
    ASSERT_EQ(copy.MultiplexId(), kId);
    EXPECT_EQ(copy.PreviousHandler(kMouseRecord), copy.Entry("BareReturn"));
    RequestRemoval(machine);

    const DriverRegisters in = Distinctive(0x0000);
    const pcsim::HandlerCall call = CallInterrupt(machine, 0x33, in);  // a fault would end the run
    EXPECT_TRUE(SameRegisters(*call.exit, in)) << pcsim::toString(*call.exit);
    EXPECT_EQ(call.exit->ax(), 0x0000) << "no driver";
}

TEST(MouseGate, WithoutTheGateMouseCallsGoStraightToTheDriver)
{
    Machine machine(Mouse(true));
    const pcsim::FarPtr driver = machine.vector(0x33);
    InstalledCopy copy(machine, {.mouseGate = false});
    ASSERT_EQ(copy.MultiplexId(), kId);
    EXPECT_EQ(machine.vector(0x33), driver);
    EXPECT_TRUE(copy.PreviousHandler(kMouseRecord).isNull());

    const pcsim::HandlerCall call = CallInterrupt(machine, 0x33, Distinctive(0x0000));
    EXPECT_EQ(call.exit->ax(), 0xFFFF);
    EXPECT_EQ(machine.mouseCalls(), 1u);
}

}  // namespace
}  // namespace velotar::test

// MaskFollower in pcsim: on every timer tick, after the previous timer
// handler, the hardware line's mask bit is made equal to the software
// line's; nothing is written while they agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "machine_view.h"
#include "installed_copy.h"

namespace velotar::test {
namespace {

using pcsim::Machine;

constexpr uint64_t kTick = 20000;

struct Ticking {
    Ticking(int hardware, int software, uint16_t masks)
        : machine(WithTimer(kTick)), copy(machine, {.hardwareIrq = hardware, .softwareIrq = software})
    {
        SetMasks(machine, masks);
        timer = &machine.watchVector(0x08);
    }
    // Idles until `count` more ticks have been served.
    void Ticks(size_t count)
    {
        const size_t target = timer->calls.size() + count;
        while (timer->calls.size() < target || !timer->calls.back().returned()) {
            machine.idle(kTick / 4);
        }
    }
    std::vector<pcsim::PortAccess> Resident(uint64_t since = 0) const
    {
        return AccessesFrom(machine, copy.Segment(), since);
    }

    Machine machine;
    InstalledCopy copy;
    pcsim::HandlerWatch* timer = nullptr;
};

TEST(MaskFollower, ThePreviousTimerHandlerRunsFirstAndAcknowledgesTheTick)
{
    Ticking t(10, 5, 0x0000);
    const uint32_t ticks = t.machine.timerTicks();
    t.machine.portLog().clear();
    t.Ticks(1);

    EXPECT_EQ(t.machine.timerTicks(), ticks + 1);
    const auto& log = t.machine.portLog().all();
    const auto romEoi = std::find_if(log.begin(), log.end(), [](const pcsim::PortAccess& a) {
        return a.at.segment == pcsim::layout::romSegment && a.isOut && a.port == 0x20;
    });
    ASSERT_NE(romEoi, log.end()) << "the BIOS tick handler did not run";
    const auto resident = t.Resident();
    ASSERT_FALSE(resident.empty());
    EXPECT_GT(resident.front().instruction, romEoi->instruction);
    // Primary first; no end-of-interrupt command of its own.
    EXPECT_EQ(ReadsIn(resident), (std::vector<uint16_t>{0x21, 0xA1}));
    EXPECT_TRUE(WritesIn(resident).empty());
    EXPECT_EQ(t.machine.pic().primary.isr, 0);
}

struct FollowCase {
    const char* name;
    int hardware;
    int software;
    uint16_t masksBefore;  // bits agree
    uint16_t foreground;   // the software's own change, made between ticks
    std::vector<PortWrite> writes;
    uint16_t masksAfter;
};

class FollowOnTick : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowOnTick, CarriesAForegroundChangeOverWithinOneTickAndWritesNothingWhileTheBitsAgree)
{
    const FollowCase& c = GetParam();
    Ticking t(c.hardware, c.software, c.masksBefore);
    t.Ticks(3);
    EXPECT_TRUE(WritesIn(t.Resident()).empty()) << "the bits agree: nothing to write";
    EXPECT_EQ(Masks(t.machine), c.masksBefore);

    SetMasks(t.machine, c.foreground);
    const uint64_t changedAt = t.machine.instructions();
    t.Ticks(1);
    EXPECT_EQ(WritesIn(t.Resident(changedAt)), c.writes);
    EXPECT_EQ(Masks(t.machine), c.masksAfter);

    const uint64_t followedAt = t.machine.instructions();
    t.Ticks(3);
    EXPECT_TRUE(WritesIn(t.Resident(followedAt)).empty()) << "agreeing again: nothing more to write";
    EXPECT_EQ(t.copy.Byte(BusyOffset(kTimerRecord)), 0x00);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FollowOnTick,
    testing::Values(
        FollowCase{"SoftwareUnmaskedOpensSecondaryLine", 10, 5, 0x0420, 0x0400, {{0x21, 0x00}, {0xA1, 0x00}}, 0x0000},
        FollowCase{"SoftwareMaskedClosesSecondaryLine", 10, 5, 0x8002, 0x8022, {{0x21, 0x22}, {0xA1, 0x84}}, 0x8422},
        FollowCase{
            "SoftwareOnSecondaryMaskedClosesPrimaryLine", 5, 10, 0x0000, 0x0400, {{0x21, 0x20}, {0xA1, 0x04}}, 0x0420},
        FollowCase{"SameControllerUnmasked", 3, 4, 0x00F8, 0x00E8, {{0x21, 0xE0}, {0xA1, 0x00}}, 0x00E0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both lines on the primary, as on a machine with one controller: the follow
// rule changes only primary bits, and port A1h gets back what was read.
TEST(MaskFollower, WritesTheSecondaryRegisterBackAsRead)
{
    Ticking t(3, 5, 0xA500);
    SetMasks(t.machine, 0xA520);
    const uint64_t changedAt = t.machine.instructions();
    t.Ticks(1);

    const auto resident = t.Resident(changedAt);
    std::optional<uint8_t> readFromSecondary;
    std::optional<uint8_t> writtenToSecondary;
    for (const pcsim::PortAccess& a : resident) {
        if (a.port == 0xA1 && !a.isOut)
            readFromSecondary = uint8_t(a.value);
        if (a.port == 0xA1 && a.isOut)
            writtenToSecondary = uint8_t(a.value);
    }
    ASSERT_TRUE(readFromSecondary && writtenToSecondary);
    EXPECT_EQ(*writtenToSecondary, *readFromSecondary);
    EXPECT_EQ(Masks(t.machine), 0xA528);
}

// Suspended or busy: the tick still goes to the previous handler, the masks
// are not looked at. Suspended through the copy's multiplex function;
// busy, which no command line makes (the follower as it is while a tick
// runs it further down the stack), by its byte set directly.
struct IdleCase {
    const char* name;
    unsigned offset;
    bool suspend;  // true: through Suspend; false: the byte set directly
};

class TickWithoutFollowing : public testing::TestWithParam<IdleCase> {};

TEST_P(TickWithoutFollowing, PassesTheTickOnAndLeavesTheMasksAlone)
{
    Ticking t(10, 5, 0x0000);
    if (GetParam().suspend)
        t.copy.Suspend();
    else
        t.copy.SetByte(GetParam().offset, 0xFF);
    SetMasks(t.machine, 0x0020);  // software line masked, device line open
    const uint32_t ticks = t.machine.timerTicks();
    const uint64_t from = t.machine.instructions();
    t.Ticks(3);

    EXPECT_EQ(t.machine.timerTicks(), ticks + 3);
    EXPECT_TRUE(t.Resident(from).empty());
    EXPECT_EQ(Masks(t.machine), 0x0020);
    EXPECT_EQ(t.copy.Byte(GetParam().offset), 0xFF);
    for (const pcsim::HandlerCall& call : t.timer->calls) {
        EXPECT_TRUE(call.preservedEverything());
    }
}

INSTANTIATE_TEST_SUITE_P(States, TickWithoutFollowing,
                         testing::Values(IdleCase{"PassThrough", kPassThrough, true},
                                         IdleCase{"Busy", BusyOffset(kTimerRecord), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Suspend leaves the device's mask as last written; from the first tick
// after Resume it follows again.
TEST(MaskFollower, SuspendFreezesTheMaskAndResumeFollowsFromTheNextTick)
{
    Ticking t(10, 5, 0x0000);
    t.Ticks(1);

    t.copy.Suspend();
    ASSERT_EQ(t.copy.Byte(kPassThrough), 0xFF);
    SetMasks(t.machine, 0x0020);
    t.Ticks(3);
    EXPECT_EQ(Masks(t.machine), 0x0020) << "suspended: the device's line stays open";

    t.copy.Resume();
    ASSERT_EQ(t.copy.Byte(kPassThrough), 0x00);
    t.Ticks(1);
    EXPECT_EQ(Masks(t.machine), 0x0420);
}

}  // namespace
}  // namespace velotar::test

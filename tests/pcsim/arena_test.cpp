// The DOS memory arena as a program drives it: resize, allocate, release,
// errors, and what exit and keep-resident leave behind.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

std::vector<MemoryBlock> ownedBy(const Machine& m, uint16_t psp) {
    std::vector<MemoryBlock> out;
    for (const auto& b : m.memoryChain())
        if (b.owner == psp) out.push_back(b);
    return out;
}

uint16_t word(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8)); }

class Arena : public ::testing::Test {
protected:
    // Runs arena.com through its three key waits.
    RunResult phases(const std::string& tail) {
        auto a = runFixture(m, "arena.com", tail);
        EXPECT_EQ(a.ending, Ending::WaitingForKey);
        psp = a.psp;
        afterResize = ownedBy(m, psp);
        m.typeKey(keys::Enter);
        auto b = m.resume();
        EXPECT_EQ(b.ending, Ending::WaitingForKey);
        afterAllocate = ownedBy(m, psp);
        m.typeKey(keys::Enter);
        auto c = m.resume();
        EXPECT_EQ(c.ending, Ending::WaitingForKey);
        afterRelease = ownedBy(m, psp);
        largestAtC = m.largestFreeBlock();
        errors = c.console;
        m.typeKey(keys::Enter);
        return m.resume();
    }
    Machine m;
    uint16_t psp = 0;
    std::vector<MemoryBlock> afterResize, afterAllocate, afterRelease;
    uint16_t largestAtC = 0;
    std::string errors;
};

TEST_F(Arena, ResizeAllocateReleaseAndErrors) {
    auto before = m.memoryChain();
    auto end = phases("x");
    ASSERT_EQ(end.ending, Ending::Exit);
    // A: environment and the program's block, now 1000h paragraphs.
    ASSERT_EQ(afterResize.size(), 2u);
    EXPECT_EQ(afterResize[1].segment(), psp);
    EXPECT_EQ(afterResize[1].paragraphs, 0x1000);
    // B: two more blocks right behind, first fit.
    ASSERT_EQ(afterAllocate.size(), 4u);
    EXPECT_EQ(afterAllocate[2].paragraphs, 0x100);
    EXPECT_EQ(afterAllocate[2].mcb, psp + 0x1000);
    EXPECT_EQ(afterAllocate[3].paragraphs, 0x200);
    // C: the first is free again; errors 9 (no block) and 8 with the largest.
    ASSERT_EQ(afterRelease.size(), 3u);
    EXPECT_EQ(afterRelease[2].paragraphs, 0x200);
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(word(errors, 0), 9);
    EXPECT_EQ(word(errors, 2), 8);
    EXPECT_EQ(word(errors, 4), largestAtC);
    // Exit gives everything back, and free neighbours merge again.
    EXPECT_EQ(m.memoryChain(), before);
}

TEST_F(Arena, KeepResidentKeepsThePspBlockResizedAndTheOtherBlocks) {
    auto end = phases("k");
    ASSERT_EQ(end.ending, Ending::KeepResident);
    auto kept = ownedBy(m, psp);
    ASSERT_EQ(kept.size(), 3u);  // environment, PSP block, the second allocation
    EXPECT_EQ(kept[1].segment(), psp);
    EXPECT_EQ(kept[1].paragraphs, 0x20);
    EXPECT_EQ(kept[2].paragraphs, 0x200);
    EXPECT_EQ(m.currentPsp(), layout::shellPsp);
}

TEST(ArenaChain, ReleasingASegmentThatIsNoBlockFails) {
    Memory mem;
    MemoryArena arena(mem, 0x200, 0xA000);
    arena.reset();
    auto a = arena.allocate(0x10, 0x300);
    ASSERT_TRUE(a.ok);
    auto bad = arena.release(uint16_t(a.value + 1));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.value, dos_error::invalidBlock);
    EXPECT_TRUE(arena.release(a.value).ok);
    ASSERT_EQ(arena.chain().size(), 1u);
    EXPECT_EQ(arena.largestFree(), 0xA000 - 0x200 - 1);
}

// DOS checks only the signature of the block's own MCB: a damaged one is
// refused with error 9 and left as it was, while a block behind the damage,
// which the chain no longer reaches, is still released by its own MCB.
TEST(ArenaChain, ReleasingABlockLooksAtItsOwnMcbOnly) {
    Memory mem;
    MemoryArena arena(mem, 0x200, 0xA000);
    arena.reset();
    auto a = arena.allocate(0x10, 0x300);
    auto b = arena.allocate(0x10, 0x300);
    auto c = arena.allocate(0x10, 0x300);
    ASSERT_TRUE(a.ok && b.ok && c.ok);
    const uint32_t damaged = uint32_t(b.value - 1) << 4;
    mem.setByte(damaged, 0x00);
    const std::vector<uint8_t> mcbBefore = mem.bytes(damaged, 16);

    auto refused = arena.release(b.value);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, dos_error::invalidBlock);
    EXPECT_EQ(mem.bytes(damaged, 16), mcbBefore);

    EXPECT_TRUE(arena.release(c.value).ok);
    EXPECT_EQ(mem.word((uint32_t(c.value - 1) << 4) + 1), 0) << "the block behind the damage is free";
    ASSERT_EQ(arena.chain().size(), 1u) << "the chain ends in front of the damaged MCB";
    EXPECT_EQ(arena.chain()[0].segment(), a.value);
}

TEST(ArenaChain, GrowingIntoAnAllocatedNeighbourFailsWithWhatIsAvailable) {
    Memory mem;
    MemoryArena arena(mem, 0x200, 0xA000);
    arena.reset();
    auto a = arena.allocate(0x10, 0x300);
    auto b = arena.allocate(0x10, 0x300);
    ASSERT_TRUE(a.ok && b.ok);
    auto grow = arena.resize(a.value, 0x20);
    EXPECT_FALSE(grow.ok);
    EXPECT_EQ(grow.value, dos_error::insufficientMemory);
    EXPECT_EQ(grow.largest, 0x10);
    EXPECT_TRUE(arena.resize(b.value, 0x40).ok);  // its neighbour is free
    EXPECT_EQ(arena.chain()[1].paragraphs, 0x40);
}

}  // namespace
}  // namespace pcsim

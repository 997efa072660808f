// A short sequence costed by the clock table against its total worked out
// by hand from the printed tables, on every processor class.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clock_cost.h"

namespace velotar::bench {
namespace {

// pushf                          8088 14   286 3        386 4        486 4
// cmp byte [cs:0080h], 0FFh           10+EA 6+CS: 2   6            5            2+CS: 1
// je (falls through)                  4    3            3            1
// mov [cs:0059h], ax                  14 (a word: 10+4)+CS: 2 3     2            1+CS: 1
// jmp short $+2                       15   7+m, m=2     7+m, m=2     3
// in al, 21h                          10 (a byte)  5    12           14
// iret                                44   17+m, m=1    22           15
const std::vector<uint8_t> kSequence = {
    0x9C, 0x2E, 0x80, 0x3E, 0x80, 0x00, 0xFF, 0x74, 0x00, 0x2E, 0xA3, 0x59, 0x00, 0xEB, 0x00, 0xE4, 0x21, 0xCF,
};

struct Expected {
    Processor processor;
    unsigned clocks;
    double microseconds;
};

TEST(ClockTable, GivesTheHandComputedTotalOfAShortSequence)
{
    const Sequence sequence = StraightLine(kSequence);
    ASSERT_EQ(sequence.size(), 7u);
    const Expected expected[] = {
        {Processor::i8088, 14 + 18 + 4 + 16 + 15 + 10 + 44, 121 / 4.77},
        {Processor::i286, 3 + 6 + 3 + 3 + 9 + 5 + 18, 47 / 12.0 + 1},
        {Processor::i386, 4 + 5 + 3 + 2 + 9 + 12 + 22, 57 / 33.0 + 1},
        {Processor::i486, 4 + 3 + 1 + 2 + 3 + 14 + 15, 42 / 66.0 + 1},
    };
    for (const Expected& e : expected) {
        const Cost cost = CostOf(sequence, e.processor);
        EXPECT_EQ(cost.clocks, e.clocks) << ClassOf(e.processor).name;
        EXPECT_EQ(cost.portAccesses, 1u);
        EXPECT_NEAR(cost.microseconds, e.microseconds, 1e-9) << ClassOf(e.processor).name;
    }
}

// What a copy installed on one controller runs in place of its accesses to
// port A1h: mov al, 0FFh (8088 4, 286 2, 386 2, 486 1) and two NOPs (3, 3,
// 3, 1 each). No port is accessed, so no bus time is added.
TEST(ClockTable, CostsTheOneControllerReplacements)
{
    const std::vector<uint8_t> bytes = {0xB0, 0xFF, 0x90, 0x90};
    const Sequence sequence = StraightLine(bytes);
    ASSERT_EQ(sequence.size(), 3u);
    const Expected expected[] = {
        {Processor::i8088, 4 + 3 + 3, 10 / 4.77},
        {Processor::i286, 2 + 3 + 3, 8 / 12.0},
        {Processor::i386, 2 + 3 + 3, 8 / 33.0},
        {Processor::i486, 1 + 1 + 1, 3 / 66.0},
    };
    for (const Expected& e : expected) {
        const Cost cost = CostOf(sequence, e.processor);
        EXPECT_EQ(cost.clocks, e.clocks) << ClassOf(e.processor).name;
        EXPECT_EQ(cost.portAccesses, 0u);
        EXPECT_NEAR(cost.microseconds, e.microseconds, 1e-9) << ClassOf(e.processor).name;
    }
}

}  // namespace
}  // namespace velotar::bench

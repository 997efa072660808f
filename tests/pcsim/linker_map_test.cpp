// Code ranges from a GNU ld map for the trace: a named symbol up to the end
// of its object file's part of the section or the next named symbol, the
// other parts of that output section shared, names the map lacks refused.
#include <gtest/gtest.h>

#include <sstream>

#include "pcsim/linker_map.h"

namespace pcsim {
namespace {

// The shapes ld writes: a long input section name on a line of its own,
// assignments, fill, and a second output section.
const char* const kMap = R"(Archive member included to satisfy reference by file (symbol)

Linker script and memory map

                0x00000200                        SEGMENT_BYTES = 0x200

.resident       0x00000000      0x1f1 load address 0x00000020
 *(.resident.block)
 .resident.block
                0x00000000       0x89 block.o
                0x00000000                residentBlock
 .resident.text
                0x00000089       0x50 helpers.o
                0x00000089                ReadMasks
                0x000000a5                WriteMasks
 .resident.text
                0x000000d9       0x35 follower.o
                0x000000d9                Follower
 .resident.text
                0x0000010e       0xe3 handler.o
                0x0000010e                Handler
                0x0000012f                handlerData
                0x000001a0                HandlerTail
                0x000001f1                        __resident_end = .

.text           0x00000210      0x100 load address 0x00000230
 .text.entry    0x00000210       0x7c entry.o
                0x00000210                Entry
 *fill*         0x0000028c        0x4
)";

std::vector<TracedCode> read(const std::vector<std::string>& symbols, std::string& error) {
    std::istringstream in(kMap);
    return tracedCodeFromMap(in, "PROG", symbols, error);
}

TEST(LinkerMap, NamedCodeRunsToTheEndOfItsPartAndTheRestOfTheSectionIsShared) {
    std::string error;
    auto code = read({"Handler", "Follower"}, error);
    EXPECT_EQ(error, "");
    const std::vector<TracedCode> expected{
        {"Handler", "PROG", 0x10E, 0x1F1},
        {"Follower", "PROG", 0xD9, 0x10E},
        {"", "PROG", 0x00, 0x89},  // the block and the helpers: shared
        {"", "PROG", 0x89, 0xD9},
    };
    EXPECT_EQ(code, expected);
}

TEST(LinkerMap, ANamedSymbolEndsTheOneBeforeItInThePart) {
    std::string error;
    auto code = read({"Handler", "HandlerTail", "Entry"}, error);
    ASSERT_EQ(error, "");
    ASSERT_GE(code.size(), 3u);
    EXPECT_EQ(code[0], (TracedCode{"Handler", "PROG", 0x10E, 0x1A0}));
    EXPECT_EQ(code[1], (TracedCode{"HandlerTail", "PROG", 0x1A0, 0x1F1}));
    EXPECT_EQ(code[2], (TracedCode{"Entry", "PROG", 0x210, 0x28C}));
}

TEST(LinkerMap, ASymbolTheMapLacksIsNamedInTheError) {
    std::string error;
    EXPECT_TRUE(read({"Handler", "Nowhere"}, error).empty());
    EXPECT_EQ(error, "the linker map names no code symbol Nowhere");
    std::istringstream garbage(std::string(200, '\x01') + "\n0x12 0x34\n");
    EXPECT_TRUE(tracedCodeFromMap(garbage, "PROG", {"Handler"}, error).empty());
}

}  // namespace
}  // namespace pcsim

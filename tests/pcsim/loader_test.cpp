// The loader: MZ header and relocations, the PSP, the environment block,
// and programs that cannot be loaded.
#include <gtest/gtest.h>

#include "fixture.h"
#include "pcsim/loader.h"

namespace pcsim {
namespace {

using test::fixture;
using test::runFixture;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Loader, MzRelocationStackAndUnclearedMinimumAllocation) {
    Machine m;
    auto r = runFixture(m, "mzprog.exe");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, "MZ data\r\nPSG");
}

TEST(Loader, PspHoldsTerminateEnvironmentAndCommandTail) {
    Machine m;
    RunOptions o;
    o.program = fixture("ends.com");
    o.tail = "w /I5";
    o.environment = {"A=1", "B=two"};
    auto r = m.run(o);
    ASSERT_EQ(r.ending, Ending::WaitingForKey);
    FarPtr psp{r.psp, 0};
    EXPECT_EQ(m.readWord(psp), 0x20CD);
    EXPECT_EQ(m.readByte({r.psp, 0x80}), 6);
    EXPECT_EQ(m.readBytes({r.psp, 0x81}, 7), bytesOf(" w /I5\r"));
    uint16_t env = m.readWord({r.psp, 0x2C});
    ASSERT_NE(env, 0);
    EXPECT_EQ(m.readBytes({env, 0}, 26), bytesOf(std::string("A=1\0B=two\0\0\x01\0C:\\ENDS.COM\0", 26)));
    // Both blocks belong to the program.
    int owned = 0;
    for (const auto& b : m.memoryChain())
        if (b.owner == r.psp) ++owned;
    EXPECT_EQ(owned, 2);
}

TEST(Loader, ExactTailIsKeptAsGivenAndOverlongTailsAreRefused) {
    Machine m;
    RunOptions o;
    o.program = fixture("ends.com");
    o.tail = "/w";  // ends.com reads the letter at 82h
    o.exactTail = true;
    auto r = m.run(o);
    ASSERT_EQ(r.ending, Ending::WaitingForKey);
    EXPECT_EQ(m.readByte({r.psp, 0x80}), 2);
    EXPECT_EQ(m.readBytes({r.psp, 0x81}, 3), bytesOf("/w\r"));
    Machine fresh;
    o.tail = std::string(127, 'x');
    auto longer = fresh.run(o);
    EXPECT_EQ(longer.ending, Ending::LoadFailed);
    EXPECT_NE(longer.error.find("126"), std::string::npos);
}

TEST(Loader, EnvironmentCanBeLeftOutOrGivenByteForByte) {
    Machine none;
    RunOptions o;
    o.program = fixture("ends.com");
    o.tail = "w";
    o.noEnvironment = true;
    auto r = none.run(o);
    ASSERT_EQ(r.ending, Ending::WaitingForKey);
    EXPECT_EQ(none.readWord({r.psp, 0x2C}), 0);
    ASSERT_EQ(none.memoryChain().size(), 1u);  // a .COM gets all the memory there is
    EXPECT_EQ(none.memoryChain()[0].owner, r.psp);

    Machine given;
    o.noEnvironment = false;
    o.environmentBlock = bytesOf(std::string("A=1\0B", 5));  // no closing NULs
    o.tailLengthByte = 0xFF;
    r = given.run(o);
    ASSERT_EQ(r.ending, Ending::WaitingForKey);
    uint16_t env = given.readWord({r.psp, 0x2C});
    EXPECT_EQ(given.readBytes({env, 0}, 16), bytesOf(std::string("A=1\0B\0\0\0\0\0\0\0\0\0\0\0", 16)));
    EXPECT_EQ(given.readByte({r.psp, 0x80}), 0xFF);
    EXPECT_EQ(given.readBytes({r.psp, 0x81}, 3), bytesOf(" w\r"));
}

TEST(Loader, EnvironmentLayoutFollowsTheDosVersion) {
    const std::vector<std::string> vars{"ZULCOM1=/A3E8"};
    EXPECT_EQ(buildEnvironment(vars, "C:\\X.EXE", dos_version::v2), bytesOf(std::string("ZULCOM1=/A3E8\0\0", 15)));
    EXPECT_EQ(buildEnvironment(vars, "C:\\X.EXE", dos_version::v33),
              bytesOf(std::string("ZULCOM1=/A3E8\0\0\x01\0C:\\X.EXE\0", 26)));
    EXPECT_EQ(buildEnvironment({}, "C:\\X.EXE", dos_version::v2), bytesOf(std::string("\0", 1)));
}

TEST(Loader, Dos1HasNoEnvironmentPointer) {
    MachineConfig cfg;
    cfg.dos = dos_version::v1;
    Machine m(cfg);
    RunOptions o;
    o.program = fixture("ends.com");
    o.tail = "w";
    o.environment = {"A=1"};
    auto r = m.run(o);
    ASSERT_EQ(r.ending, Ending::WaitingForKey);
    EXPECT_EQ(m.readWord({r.psp, 0x2C}), 0);
}

struct BadImage {
    const char* name;
    std::vector<uint8_t> bytes;
};

class MalformedPrograms : public ::testing::TestWithParam<BadImage> {};

TEST_P(MalformedPrograms, FailToLoadWithAMessage) {
    Machine m;
    RunOptions o;
    o.program = "BAD.EXE";
    o.image = GetParam().bytes;
    auto r = m.run(o);
    EXPECT_EQ(r.ending, Ending::LoadFailed);
    EXPECT_FALSE(r.error.empty());
    // Nothing stays allocated.
    ASSERT_EQ(m.memoryChain().size(), 1u);
    EXPECT_TRUE(m.memoryChain()[0].isFree());
}

std::vector<uint8_t> mzHeader(uint16_t lastPage, uint16_t pages, uint16_t relocs, uint16_t headerParas,
                              uint16_t minAlloc, uint16_t relocOffset) {
    std::vector<uint8_t> h(32, 0);
    auto put = [&](size_t at, uint16_t v) {
        h[at] = uint8_t(v);
        h[at + 1] = uint8_t(v >> 8);
    };
    h[0] = 'M';
    h[1] = 'Z';
    put(2, lastPage);
    put(4, pages);
    put(6, relocs);
    put(8, headerParas);
    put(10, minAlloc);
    put(12, 0xFFFF);
    put(24, relocOffset);
    return h;
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedPrograms,
                         ::testing::Values(BadImage{"empty", {}}, BadImage{"short header", {'M', 'Z', 0, 0}},
                                           BadImage{"no pages", mzHeader(0, 0, 0, 2, 0, 28)},
                                           BadImage{"pages beyond file", mzHeader(0, 40, 0, 2, 0, 28)},
                                           BadImage{"header beyond image", mzHeader(32, 1, 0, 8, 0, 28)},
                                           BadImage{"relocations outside", mzHeader(32, 1, 100, 2, 0, 28)},
                                           BadImage{"minimum allocation too large", mzHeader(32, 1, 0, 2, 0xF000, 28)},
                                           BadImage{"com too large", std::vector<uint8_t>(0xFF01, 0x90)}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (auto& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace pcsim

namespace pcsim {
namespace {

// An MZ image of one paragraph of code, "mov ah,0 / int 16h / int 20h",
// with the given allocation fields.
std::vector<uint8_t> tinyExe(uint16_t minAlloc, uint16_t maxAlloc) {
    std::vector<uint8_t> f(48, 0x90);
    const uint8_t header[28] = {'M',
                                'Z',
                                48,
                                0,
                                1,
                                0,
                                0,
                                0,
                                2,
                                0,
                                uint8_t(minAlloc),
                                uint8_t(minAlloc >> 8),
                                uint8_t(maxAlloc),
                                uint8_t(maxAlloc >> 8),
                                0,
                                0,
                                0x00,
                                0x01,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                28,
                                0,
                                0,
                                0};
    std::copy(std::begin(header), std::end(header), f.begin());
    const uint8_t code[] = {0xB4, 0x00, 0xCD, 0x16, 0xCD, 0x20};
    std::copy(std::begin(code), std::end(code), f.begin() + 32);
    return f;
}

struct AllocationCase {
    uint16_t minAlloc, maxAlloc;
    bool high;
};

class Allocation : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(Allocation, DecidesTheBlockSizeAndWhereTheImageGoes) {
    const auto& c = GetParam();
    Machine m;
    auto& wait = m.watchVector(0x16);
    RunOptions o;
    o.program = "TINY.EXE";
    o.image = tinyExe(c.minAlloc, c.maxAlloc);
    auto r = m.run(o);
    ASSERT_EQ(r.ending, Ending::WaitingForKey) << r.describe();
    ASSERT_EQ(wait.calls.size(), 1u);
    MemoryBlock block;
    for (const auto& b : m.memoryChain())
        if (b.segment() == r.psp) block = b;
    uint16_t cs = wait.calls[0].entry.cs;
    if (c.high) {
        EXPECT_EQ(cs, r.psp + block.paragraphs - 1);
        EXPECT_TRUE(block.last);
    } else {
        EXPECT_EQ(cs, r.psp + 0x10);
        uint32_t expected = std::min<uint32_t>(0x11u + c.maxAlloc, 0xFFFF);
        if (expected < 0x9000)
            EXPECT_EQ(block.paragraphs, expected);
        else
            EXPECT_TRUE(block.last);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Allocation,
                         ::testing::Values(AllocationCase{0, 0, true}, AllocationCase{0, 0x20, false},
                                           AllocationCase{0x10, 0x40, false}, AllocationCase{0x10, 0xFFFF, false}));

}  // namespace
}  // namespace pcsim

// FLAGS bits 12-15 as each processor kind shows them through PUSHF and in
// an interrupt frame.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

struct KindCase {
    CpuKind kind;
    uint16_t atEntry, afterSet, afterClear, inFrame;  // bits 12-15 only
};

class CpuKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(CpuKinds, PushfAndFramesShowTheKindsUpperFlagBits) {
    const auto& c = GetParam();
    MachineConfig cfg;
    cfg.cpu = c.kind;
    Machine m(cfg);
    auto& r60 = m.installRoutine(0x60, RoutineScript().recordRegisters());
    auto r = runFixture(m, "cpukind.com");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    ASSERT_EQ(r.console.size(), 6u);
    auto word = [&](size_t i) { return uint16_t(uint8_t(r.console[i]) | (uint8_t(r.console[i + 1]) << 8)); };
    EXPECT_EQ(word(0) & 0xF000, c.atEntry);
    EXPECT_EQ(word(2) & 0xF000, c.afterSet);
    EXPECT_EQ(word(4) & 0xF000, c.afterClear);
    EXPECT_EQ(word(2) & 0x0FFF, 0x0202);  // the low bits as POPF left them
    ASSERT_EQ(r60.recorded.size(), 1u);
    const Registers& in = r60.recorded[0];
    uint16_t frameFlags = m.readWord({in.ss, uint16_t(in.sp() + 4)});
    EXPECT_EQ(frameFlags & 0xF000, c.inFrame);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CpuKinds,
                         ::testing::Values(KindCase{CpuKind::i8086, 0xF000, 0xF000, 0xF000, 0xF000},
                                           KindCase{CpuKind::i286, 0x0000, 0x0000, 0x0000, 0x0000},
                                           KindCase{CpuKind::i386, 0x0000, 0x7000, 0x0000, 0x7000}));

TEST(DivideError, ReturnsToTheDivOnLaterProcessorsAndBehindItOnThe8086) {
    for (CpuKind kind : {CpuKind::i8086, CpuKind::i286, CpuKind::i386}) {
        MachineConfig cfg;
        cfg.cpu = kind;
        Machine m(cfg);
        auto r = runFixture(m, "ends.com", "d");
        ASSERT_EQ(r.ending, Ending::Fault);
        EXPECT_EQ(r.faultVector, 0);
        auto before = m.readBytes({r.stoppedAt.segment, uint16_t(r.stoppedAt.offset - 2)}, 2);
        auto at = m.readBytes(r.stoppedAt, 2);
        if (kind == CpuKind::i8086)
            EXPECT_EQ(before, (std::vector<uint8_t>{0xF7, 0xF3}));
        else
            EXPECT_EQ(at, (std::vector<uint8_t>{0xF7, 0xF3}));
    }
}

}  // namespace
}  // namespace pcsim

// The interrupt masks at power-on: every line open by default, or the
// masks a configuration names (a BIOS that masks its unused lines).
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

struct MaskCase {
    const char* name;
    InterruptMasks masks;
    bool irq5Taken;   // IRQ 5 raised while idle reaches its handler
    bool irq10Taken;  // and IRQ 10
};

class PowerOnMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(PowerOnMasks, AProgramReadsThemAndMaskedLinesWaitInTheRequestRegister) {
    const auto& c = GetParam();
    MachineConfig cfg;
    cfg.timerPeriod = 1000;
    cfg.powerOnMasks = c.masks;
    Machine m(cfg);
    EXPECT_EQ(m.pic().maskWord(), uint16_t(c.masks.primary | (c.masks.secondary << 8)));

    auto r = runFixture(m, "masks.com");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    EXPECT_EQ(r.console, std::string({char(c.masks.primary), char(c.masks.secondary)}));

    auto& irq5 = m.watchVector(0x0D);
    auto& irq10 = m.watchVector(0x72);
    uint32_t ticks = m.timerTicks();
    m.raiseIrq(5);
    m.raiseIrq(10);
    m.idle(5000);
    EXPECT_GT(m.timerTicks(), ticks);  // IRQ 0 is open in every case
    EXPECT_EQ(irq5.calls.size(), c.irq5Taken ? 1u : 0u);
    EXPECT_EQ(irq10.calls.size(), c.irq10Taken ? 1u : 0u);
    auto s = m.pic();
    EXPECT_EQ((s.primary.irr >> 5) & 1, c.irq5Taken ? 0 : 1);
    EXPECT_EQ((s.secondary.irr >> 2) & 1, c.irq10Taken ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerOnMasks,
                         ::testing::Values(MaskCase{"every_line_open", {0x00, 0x00}, true, true},
                                           MaskCase{"dosbox_bios", {0xF8, 0xEE}, false, false},
                                           MaskCase{"only_the_secondary", {0x00, 0x04}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pcsim

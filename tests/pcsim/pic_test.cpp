// The 8259A pair on its own: priority, masks, EOI, cascade, OCW3 reads and
// initialisation.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "pcsim/pic.h"

namespace pcsim {
namespace {

int take(Pic& pic) {
    int irq = -1;
    EXPECT_TRUE(pic.interruptPending());
    pic.acknowledge(&irq);
    return irq;
}

TEST(Pic, LowerLineWinsAndAcknowledgeMovesRequestToService) {
    Pic pic;
    pic.raise(4);
    pic.raise(3);
    EXPECT_EQ(pic.state().primary.irr, 0x18);
    uint8_t vector = pic.acknowledge();
    EXPECT_EQ(vector, 0x0B);
    EXPECT_EQ(pic.state().primary.irr, 0x10);
    EXPECT_EQ(pic.state().primary.isr, 0x08);
    // IRQ 4 waits behind IRQ 3 in service.
    EXPECT_FALSE(pic.interruptPending());
    pic.write(0x20, 0x20);
    EXPECT_EQ(take(pic), 4);
}

TEST(Pic, HigherPriorityInterruptsALowerOneInService) {
    Pic pic;
    pic.raise(5);
    EXPECT_EQ(take(pic), 5);
    pic.raise(3);
    EXPECT_EQ(take(pic), 3);
    EXPECT_EQ(pic.state().primary.isr, 0x28);
    // A non-specific EOI ends the highest level in service: 3.
    pic.write(0x20, 0x20);
    EXPECT_EQ(pic.state().primary.isr, 0x20);
}

TEST(Pic, RequestsOfALineInServiceLatchOnceAndWaitForItsEoi) {
    Pic pic;
    pic.raise(5);
    take(pic);
    pic.raise(5);
    pic.raise(5);  // merges with the one already latched
    EXPECT_FALSE(pic.interruptPending());
    EXPECT_EQ(pic.state().primary.irr, 0x20);
    pic.write(0x20, 0x20);
    EXPECT_EQ(take(pic), 5);
    pic.write(0x20, 0x20);
    EXPECT_FALSE(pic.interruptPending());
}

TEST(Pic, SpecificEoiEndsTheNamedLevel) {
    Pic pic;
    pic.raise(5);
    take(pic);
    pic.raise(3);
    take(pic);
    pic.write(0x20, 0x65);
    EXPECT_EQ(pic.state().primary.isr, 0x08);
}

TEST(Pic, MaskedRequestStaysLatchedUntilUnmasked) {
    Pic pic;
    pic.write(0x21, 0x20);
    pic.raise(5);
    EXPECT_FALSE(pic.interruptPending());
    EXPECT_EQ(pic.state().primary.irr, 0x20);
    EXPECT_EQ(pic.read(0x21), 0x20);
    pic.write(0x21, 0x00);
    EXPECT_EQ(take(pic), 5);
}

TEST(Pic, SecondaryLineSetsInServiceOnBothChips) {
    Pic pic;
    pic.raise(10);
    EXPECT_EQ(pic.state().primary.irr & 0x04, 0x04);
    uint8_t vector = pic.acknowledge();
    EXPECT_EQ(vector, 0x72);
    EXPECT_EQ(pic.state().secondary.isr, 0x04);
    EXPECT_EQ(pic.state().primary.isr, 0x04);
    // EOI to the secondary alone leaves the cascade line in service.
    pic.write(0xA0, 0x20);
    EXPECT_EQ(pic.state().secondary.isr, 0x00);
    EXPECT_EQ(pic.state().primary.isr, 0x04);
    // Another secondary request waits for the primary's EOI.
    pic.raise(11);
    EXPECT_FALSE(pic.interruptPending());
    pic.write(0x20, 0x20);
    EXPECT_EQ(take(pic), 11);
}

TEST(Pic, SecondaryMaskHidesItsLinesAndPrimaryLine2HidesThemAll) {
    Pic pic;
    pic.write(0xA1, 0x04);
    pic.raise(10);
    EXPECT_FALSE(pic.interruptPending());
    pic.write(0xA1, 0x00);
    pic.write(0x21, 0x04);
    EXPECT_FALSE(pic.interruptPending());
    pic.write(0x21, 0x00);
    EXPECT_EQ(take(pic), 10);
}

TEST(Pic, RaisingLine2ReachesIrq9AsOnTheAtBus) {
    Pic pic;
    pic.raise(2);
    EXPECT_EQ(take(pic), 9);
}

TEST(Pic, Ocw3SelectsIrrOrIsrForCommandPortReads) {
    Pic pic;
    pic.raise(1);
    pic.raise(6);
    take(pic);
    EXPECT_EQ(pic.read(0x20), 0x40);  // IRR by default
    pic.write(0x20, 0x0B);
    EXPECT_EQ(pic.read(0x20), 0x02);  // ISR
    pic.write(0x20, 0x0A);
    EXPECT_EQ(pic.read(0x20), 0x40);
}

TEST(Pic, InitialisationSequenceSetsVectorBaseAndClearsMask) {
    Pic pic;
    pic.write(0x21, 0xFF);
    pic.write(0x20, 0x11);  // ICW1: cascade, ICW4 follows
    pic.write(0x21, 0x50);  // ICW2
    pic.write(0x21, 0x04);  // ICW3
    pic.write(0x21, 0x01);  // ICW4
    EXPECT_EQ(pic.read(0x21), 0x00);
    pic.write(0x21, 0xFE);  // an ordinary mask write again
    EXPECT_EQ(pic.read(0x21), 0xFE);
    pic.write(0x21, 0x00);
    pic.raise(3);
    EXPECT_EQ(pic.acknowledge(), 0x53);
    EXPECT_EQ(describe(pic.unmodelledCommands()), "");
}

// Writes that end with the command under test; `what` is empty for the
// commands the model carries out.
struct CommandCase {
    const char* name;
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    std::string what;
};

class PicCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(PicCommands, ThoseTheModelDoesNotCarryOutAreRecorded) {
    const auto& c = GetParam();
    Pic pic;
    for (auto [port, value] : c.writes) pic.write(port, value);
    if (c.what.empty()) {
        EXPECT_EQ(describe(pic.unmodelledCommands()), "");
        return;
    }
    auto [port, value] = c.writes.back();
    ASSERT_EQ(pic.unmodelledCommands().size(), 1u) << describe(pic.unmodelledCommands());
    EXPECT_EQ(pic.unmodelledCommands()[0], (UnmodelledCommand{port, value, c.what}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PicCommands,
    ::testing::Values(
        CommandCase{"NonSpecificEoi", {{0x20, 0x20}, {0xA0, 0x20}}, ""},
        CommandCase{"SpecificEoi", {{0x20, 0x62}, {0xA0, 0x67}}, ""},
        CommandCase{"NoOperation", {{0x20, 0x40}}, ""},
        CommandCase{"ReadRegistersAndResetSpecialMask", {{0x20, 0x0A}, {0xA0, 0x0B}, {0x20, 0x48}}, ""},
        CommandCase{"MaskWrites", {{0x21, 0xB8}, {0xA1, 0x9D}}, ""},
        CommandCase{"AtInitialisation", {{0xA0, 0x11}, {0xA1, 0x70}, {0xA1, 0x02}, {0xA1, 0x01}}, ""},
        CommandCase{"RotateOnNonSpecificEoi", {{0x20, 0xA0}}, "rotate on non-specific EOI"},
        CommandCase{"RotateOnSpecificEoi", {{0xA0, 0xE3}}, "rotate on specific EOI"},
        CommandCase{"SetPriority", {{0x20, 0xC7}}, "set priority"},
        CommandCase{"SetRotateInAutomaticEoi", {{0x20, 0x80}}, "rotate in automatic EOI mode (set)"},
        CommandCase{"ClearRotateInAutomaticEoi", {{0xA0, 0x00}}, "rotate in automatic EOI mode (clear)"},
        CommandCase{"Poll", {{0x20, 0x0C}}, "poll"},
        CommandCase{"SpecialMask", {{0xA0, 0x68}}, "special mask mode"},
        CommandCase{"LevelTriggered", {{0x20, 0x19}}, "level-triggered mode"},
        CommandCase{"Single", {{0x20, 0x13}}, "single mode"},
        CommandCase{"WithoutIcw4", {{0x20, 0x10}}, "no ICW4 (8080 mode)"},
        CommandCase{"AutomaticEoi", {{0x20, 0x11}, {0x21, 0x08}, {0x21, 0x04}, {0x21, 0x03}}, "automatic EOI"},
        CommandCase{"SpecialFullyNested", {{0x20, 0x11}, {0x21, 0x08}, {0x21, 0x04}, {0x21, 0x11}},
                    "special fully nested mode"},
        CommandCase{"Mode8080", {{0xA0, 0x11}, {0xA1, 0x70}, {0xA1, 0x02}, {0xA1, 0x00}}, "8080 mode"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Pic, ARotatingEoiStillEndsTheLevel) {
    Pic pic;
    pic.raise(5);
    take(pic);
    pic.write(0x20, 0xA0);
    EXPECT_EQ(pic.state().primary.isr, 0x00);
    EXPECT_EQ(describe(pic.unmodelledCommands()), "port 20h value A0h: rotate on non-specific EOI\n");
}

}  // namespace
}  // namespace pcsim

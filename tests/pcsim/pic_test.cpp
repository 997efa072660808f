// The 8259A pair on its own: priority, masks, EOI, cascade, OCW3 reads and
// initialisation.
#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace pcsim

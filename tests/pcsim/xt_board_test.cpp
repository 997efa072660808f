// The XT board: one 8259A on which IRQ 2 is a line of its own, and the NMI
// mask latch at ports A0h-BFh; beside it the AT board, whose secondary
// answers at A0h and A1h.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pcsim/machine.h"
#include "pcsim/pic.h"

namespace pcsim {
namespace {

TEST(SinglePic, Line2IsALineOfItsOwn) {
    Pic pic(PicWiring::Single);
    pic.raise(2);
    EXPECT_EQ(pic.state().primary.irr, 0x04);
    EXPECT_EQ(pic.state().secondary.irr, 0x00);
    int irq = -1;
    ASSERT_TRUE(pic.interruptPending());
    EXPECT_EQ(pic.acknowledge(&irq), 0x0A);
    EXPECT_EQ(irq, 2);
    EXPECT_EQ(pic.state().primary.isr, 0x04);
    pic.write(0x20, 0x20);
    EXPECT_EQ(pic.state().primary.isr, 0x00);
}

TEST(SinglePic, HasNoLines8To15AndNothingAtA0hOrA1h) {
    Pic pic(PicWiring::Single);
    pic.raise(10);
    pic.raise(9);
    EXPECT_FALSE(pic.interruptPending());
    EXPECT_FALSE(pic.decodes(0xA0));
    EXPECT_FALSE(pic.decodes(0xA1));
    EXPECT_TRUE(pic.decodes(0x21));
    pic.write(0xA1, 0x00);
    pic.write(0xA0, 0x11);  // would be an ICW1 on an AT
    EXPECT_EQ(pic.read(0xA1), 0xFF);
    EXPECT_EQ(pic.read(0xA0), 0xFF);
    EXPECT_EQ(pic.state().secondary, (PicChipState{0, 0, 0xFF, 0x70}));
    EXPECT_TRUE(pic.unmodelledCommands().empty());
}

TEST(CascadedPic, Line2StillReachesIrq9) {
    Pic pic;
    EXPECT_TRUE(pic.cascaded());
    pic.raise(2);
    int irq = -1;
    EXPECT_EQ(pic.acknowledge(&irq), 0x71);
    EXPECT_EQ(irq, 9);
}

// in al, PORT / mov ah, 4Ch / int 21h: the byte read is the exit code.
RunOptions ReadPort(uint8_t port) {
    RunOptions o;
    o.program = "INPORT.COM";
    o.image = std::vector<uint8_t>{0xE4, port, 0xB4, 0x4C, 0xCD, 0x21};
    return o;
}

int ExitCodeOfRead(Machine& m, uint8_t port) {
    RunResult r = m.run(ReadPort(port));
    EXPECT_EQ(r.ending, Ending::Exit) << r.describe();
    return r.exitCode;
}

TEST(XtBoard, IsAnXtWithAnEightyEightyEight) {
    MachineConfig config = xtMachine();
    EXPECT_EQ(config.board, Board::Xt);
    EXPECT_EQ(config.cpu, CpuKind::i8086);
    EXPECT_TRUE(config.systemConfig.supported);
    EXPECT_EQ(config.systemConfig.model, 0xFE);
    Machine m(config);
    EXPECT_FALSE(m.picDevice().cascaded());
    EXPECT_EQ(m.nmiMask(), std::optional<uint8_t>(0x80));
}

TEST(XtBoard, PortsA0hToBFhAreTheWriteOnlyNmiMask) {
    Machine m(xtMachine());
    m.out(0x21, 0xB8);
    for (uint8_t port : {0xA0, 0xA1, 0xAF, 0xBF}) {
        EXPECT_EQ(ExitCodeOfRead(m, port), 0xFF) << std::hex << int(port);
    }
    EXPECT_EQ(ExitCodeOfRead(m, 0x21), 0xB8);
    EXPECT_EQ(m.nmiMask(), std::optional<uint8_t>(0x80));  // reads leave it alone

    m.out(0xA1, 0xFF);
    EXPECT_EQ(m.nmiMask(), std::optional<uint8_t>(0xFF));
    m.out(0xBF, 0x00);
    EXPECT_EQ(m.nmiMask(), std::optional<uint8_t>(0x00));
    EXPECT_EQ(m.pic().primary.imr, 0xB8);
    EXPECT_EQ(m.pic().secondary.imr, 0xFF);
    EXPECT_TRUE(m.picDevice().unmodelledCommands().empty());
    // Just past the latch nothing answers.
    m.out(0xC0, 0x12);
    EXPECT_EQ(m.nmiMask(), std::optional<uint8_t>(0x00));
}

TEST(XtBoard, Irq2ReachesVector0AhAndItsBiosHandlerEndsIt) {
    MachineConfig config = xtMachine();
    config.timerPeriod = 0;
    Machine m(config);
    HandlerWatch& watch = m.watchVector(0x0A);
    m.portLog().clear();
    m.raiseIrq(2);
    m.idle(200);
    ASSERT_EQ(watch.calls.size(), 1u);
    EXPECT_EQ(watch.calls[0].irq, 2);
    EXPECT_EQ(m.pic().primary.isr, 0x00);
    const std::vector<PortAccess> eoi = m.portLog().writesTo(0x20);
    ASSERT_EQ(eoi.size(), 1u);
    EXPECT_EQ(eoi[0].value, 0x20u);
    EXPECT_TRUE(m.portLog().forRange(0xA0, 0xBF).empty());
}

TEST(XtBoard, HasNoVectorsForIrq8To15) {
    Machine xt(xtMachine());
    Machine at;
    for (uint8_t v = 0x70; v <= 0x77; ++v) {
        EXPECT_EQ(xt.vector(v), FarPtr{}) << std::hex << int(v);
        EXPECT_NE(at.vector(v), FarPtr{}) << std::hex << int(v);
    }
}

TEST(AtBoard, HasTheSecondaryAtA0hAndA1hAndNoNmiLatch) {
    Machine m;
    EXPECT_EQ(m.config().board, Board::At);
    EXPECT_EQ(m.nmiMask(), std::nullopt);
    m.out(0xA1, 0x5A);
    EXPECT_EQ(m.pic().secondary.imr, 0x5A);
    EXPECT_EQ(ExitCodeOfRead(m, 0xA1), 0x5A);
}

}  // namespace
}  // namespace pcsim

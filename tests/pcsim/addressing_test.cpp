// The segment a memory operand uses when no prefix names one: SS for a
// base of BP, EBP or ESP, DS otherwise, in 16-bit and 32-bit addressing
// alike (segdefault.asm and ebptick.asm).
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

constexpr uint16_t slots = 0x4000;

enum class Seg { DS, SS, ES };

struct FormCase {
    const char* form;
    uint8_t slot;  // offset slots + slot
    uint8_t marker;
    Seg seg;
};

struct SegDefault : ::testing::Test {
    void SetUp() override {
        MachineConfig cfg;
        cfg.timerPeriod = 0;
        m = std::make_unique<Machine>(cfg);
        auto r = runFixture(*m, "segdefault.com");
        ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
        ASSERT_EQ(r.exitCode, 0);
        psp = r.psp;
    }
    uint16_t segment(Seg s) const {
        switch (s) {
            case Seg::DS:
                return psp;
            case Seg::SS:
                return uint16_t(psp + 0x0800);
            case Seg::ES:
                return uint16_t(psp + 0x3000);
        }
        return 0;
    }
    uint8_t at(Seg s, uint16_t offset) const { return m->readByte({segment(s), offset}); }

    std::unique_ptr<Machine> m;
    uint16_t psp = 0;
};

TEST_F(SegDefault, EachFormWritesOnlyInTheSegmentItDefaultsToOrNames) {
    const FormCase cases[] = {
        {"a32 [ebp-1] (mod 01 rm 101)", 0x00, 0xBA, Seg::SS},
        {"a32 [ebp+disp32] (mod 10 rm 101)", 0x01, 0xB1, Seg::SS},
        {"a32 [ebp+esi*2+disp8] (SIB base EBP, mod 01)", 0x02, 0xB2, Seg::SS},
        {"a32 [ebp+esi*4+disp32] (SIB base EBP, mod 10)", 0x03, 0xB3, Seg::SS},
        {"a32 [ds:ebp+disp8] (override)", 0x04, 0xB4, Seg::DS},
        {"a32 [ss:ebp+disp8] (override)", 0x05, 0xB5, Seg::SS},
        {"a32 [disp32] (mod 00 rm 101, no base)", 0x06, 0xB6, Seg::DS},
        {"a32 [esi*4+disp32] (SIB without base)", 0x07, 0xB7, Seg::DS},
        {"a32 [ebp*1+disp32] (EBP as index only)", 0x08, 0xB8, Seg::DS},
        {"a32 [eax+ebp*1+disp8] (EBP as index)", 0x09, 0xB9, Seg::DS},
        {"[bp+disp8]", 0x0A, 0xAA, Seg::SS},
        {"[bx+disp8]", 0x0B, 0xAB, Seg::DS},
        {"a32 [esp+disp8]", 0x0C, 0xAC, Seg::SS},
        {"a32 [esp+disp32]", 0x0D, 0xAD, Seg::SS},
        {"a32 [esp] (SIB, mod 00)", 0x0E, 0xAE, Seg::SS},
        {"a32 [eax+disp8]", 0x0F, 0xAF, Seg::DS},
        {"[disp16] right behind an [ebp] write", 0x10, 0xB0, Seg::DS},
        {"a32 [es:ebp+disp8] (override)", 0x1C, 0xCC, Seg::ES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        uint16_t offset = uint16_t(slots + c.slot);
        for (Seg s : {Seg::DS, Seg::SS, Seg::ES}) {
            if (s == Seg::ES && c.seg != Seg::ES) continue;  // only the ES case clears its byte there
            EXPECT_EQ(at(s, offset), s == c.seg ? c.marker : 0) << "segment " << int(s);
        }
    }
}

TEST_F(SegDefault, ReadsAndReadModifyWritesThroughEbpUseSs) {
    EXPECT_EQ(at(Seg::DS, slots + 0x12), 0x5A);  // MOV AL,[ebp+11h] read SS's 5Ah, not DS's A5h
    EXPECT_EQ(at(Seg::SS, slots + 0x13), 0x17);  // ADD [ebp+13h],7
    EXPECT_EQ(at(Seg::DS, slots + 0x13), 0x10);
    EXPECT_EQ(at(Seg::DS, slots + 0x15), 0x66);  // MOVZX AX,byte [ebp+14h] (0Fh B6h)
}

TEST_F(SegDefault, LoadsOfDsThroughEbpTakeSsMemoryAndKeepTheLoadedDs) {
    uint16_t first = uint16_t(psp + 0x1000), second = uint16_t(psp + 0x2000);
    // MOV DS,[ebp+16h] took SS's word; the write behind it used the new DS.
    EXPECT_EQ(m->readByte({first, 0x0020}), 0xC1);
    EXPECT_EQ(m->readByte({second, 0x0020}), 0x00);
    // LDS SI,[ebp+18h] took SS's far pointer; [si] used the new DS.
    EXPECT_EQ(m->readByte({first, 0x0030}), 0xC2);
    EXPECT_EQ(m->readByte({second, 0x0040}), 0x00);
    // With DS = PSP+1000h, [ebp+1Dh] still went to SS.
    EXPECT_EQ(at(Seg::SS, slots + 0x1D), 0xBD);
    EXPECT_EQ(m->readByte({first, uint16_t(slots + 0x1D)}), 0x00);
}

// A hardware interrupt taken right behind an a32 [ebp+disp8] instruction
// finds DS as the program had it: the handler's own [5000h] goes to DS.
TEST(SegDefaultAtInterrupts, AHandlerEnteredBehindAnEbpOperandSeesTheProgramsDs) {
    MachineConfig cfg;
    cfg.timerPeriod = 7;  // the two-instruction loop gets ticks behind either instruction
    Machine m(cfg);
    auto r = runFixture(m, "ebptick.com");
    ASSERT_EQ(r.ending, Ending::Exit) << r.describe();
    uint16_t ds = r.psp, ss = uint16_t(r.psp + 0x0800);
    EXPECT_EQ(m.readByte({ss, 0x4000}), uint8_t(3000));
    EXPECT_EQ(m.readByte({ds, 0x4000}), 0);
    EXPECT_GT(m.readWord({ds, 0x5000}), 500);  // about one tick every 7 instructions of 6000
    EXPECT_EQ(m.readWord({ss, 0x5000}), 0);
}

}  // namespace
}  // namespace pcsim

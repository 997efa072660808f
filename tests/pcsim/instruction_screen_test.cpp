// The processor kinds run only their own instructions: an 8086 stops at
// anything the 186/286 or 386 added, a 286 at what the 386 added.  The run
// ends as an invalid-opcode fault at the instruction's first byte, before
// it changes anything.
#include <gtest/gtest.h>

#include "fixture.h"

namespace pcsim {
namespace {

using test::runFixture;

enum class First { i8086, i286, i386 };  // the first processor kind that has the instruction

struct ScreenCase {
    const char* name;
    char letter;  // the fixture's case
    First first;
    const char* text;      // what the fault names
    bool emulated = true;  // false: libx86emu itself lacks it (BOUND) and faults where the processor has it
};

bool has(CpuKind kind, First first) {
    switch (first) {
        case First::i8086:
            return true;
        case First::i286:
            return kind != CpuKind::i8086;
        case First::i386:
            return kind == CpuKind::i386;
    }
    return false;
}

class InstructionScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(InstructionScreen, StopsAtWhatTheProcessorLacks) {
    const auto& c = GetParam();
    for (CpuKind kind : {CpuKind::i8086, CpuKind::i286, CpuKind::i386}) {
        MachineConfig cfg;
        cfg.cpu = kind;
        Machine m(cfg);
        auto r = runFixture(m, "newer.com", std::string(1, c.letter));
        SCOPED_TRACE(r.describe());
        if (has(kind, c.first) && !c.emulated) {
            EXPECT_EQ(r.error, "");  // the screen let it through
            continue;
        }
        if (has(kind, c.first)) {
            EXPECT_EQ(r.ending, Ending::Exit);
            EXPECT_EQ(r.exitCode, 0);
            continue;
        }
        ASSERT_EQ(r.ending, Ending::Fault);
        EXPECT_EQ(r.faultVector, 0x06);
        EXPECT_NE(r.error.find(c.text), std::string::npos);
        EXPECT_NE(r.describe().find(kind == CpuKind::i8086 ? "of the 8086" : "of the 80286"), std::string::npos);
        // Stopped at the instruction itself: its first byte is an opcode or prefix of the case.
        uint8_t at = m.readBytes(r.stoppedAt, 1)[0];
        EXPECT_TRUE(at == 0x0F || at == 0x26 || at == 0x64 || at == 0x66 || at == 0x67 || (at >= 0x60 && at <= 0x6F) ||
                    at == 0xC0 || at == 0xC1 || at == 0xC8 || at == 0xC9 || at == 0x8C)
            << std::hex << int(at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstructionScreen,
    ::testing::Values(
        ScreenCase{"pusha", 'a', First::i286, "PUSHA"}, ScreenCase{"popa", 'b', First::i286, "POPA"},
        ScreenCase{"push_imm16", 'c', First::i286, "PUSH immediate"},
        ScreenCase{"push_imm8", 'd', First::i286, "PUSH immediate"},
        ScreenCase{"imul_imm8", 'e', First::i286, "IMUL immediate"},
        ScreenCase{"imul_imm16", 'f', First::i286, "IMUL immediate"},
        ScreenCase{"shl_imm", 'g', First::i286, "immediate count"},
        ScreenCase{"rol_imm8", 'h', First::i286, "immediate count"}, ScreenCase{"shl_one", 'i', First::i8086, ""},
        ScreenCase{"enter", 'j', First::i286, "ENTER"}, ScreenCase{"leave", 'k', First::i286, "LEAVE"},
        ScreenCase{"insb", 'l', First::i286, "INS"}, ScreenCase{"outsw", 'm', First::i286, "OUTS"},
        ScreenCase{"bound", 'n', First::i286, "BOUND", false},
        ScreenCase{"operand_size", 'o', First::i386, "operand-size prefix"},
        ScreenCase{"address_size", 'p', First::i386, "address-size prefix"},
        ScreenCase{"mov_fs", 'q', First::i386, "FS or GS"}, ScreenCase{"fs_prefix", 'r', First::i386, "FS prefix"},
        ScreenCase{"movzx", 's', First::i386, "after 0Fh"}, ScreenCase{"jz_near", 't', First::i386, "after 0Fh"},
        ScreenCase{"setc", 'u', First::i386, "after 0Fh"}, ScreenCase{"push_fs", 'v', First::i386, "after 0Fh"},
        ScreenCase{"shl_cl", 'w', First::i8086, ""}, ScreenCase{"rep_movsb", 'x', First::i8086, ""},
        ScreenCase{"es_then_operand_size", 'y', First::i386, "operand-size prefix"},
        ScreenCase{"smsw", 'z', First::i286, "after 0Fh"}, ScreenCase{"lock_add", '{', First::i8086, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstructionScreen, OffRunsTheNewerInstructionAsA386Would) {
    MachineConfig cfg;
    cfg.cpu = CpuKind::i8086;
    cfg.trapNewerInstructions = false;
    Machine m(cfg);
    auto r = runFixture(m, "newer.com", "a");
    EXPECT_EQ(r.ending, Ending::Exit) << r.describe();
}

}  // namespace
}  // namespace pcsim

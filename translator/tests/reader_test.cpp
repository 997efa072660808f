// What the translator refuses rather than translate wrongly, and the text
// forms it must read exactly.
#include <gtest/gtest.h>

#include "assembly_reader.h"
#include "data_writer.h"
#include "translation.h"

namespace translator {
namespace {

struct Refusal {
    const char* name;
    const char* assembly;
    const char* reason;
};

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithTheLineAndTheReason)
{
    try {
        Translate(GetParam().assembly);
        FAIL() << "translated";
    } catch (const TranslationError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
        EXPECT_EQ(e.line(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        // The carry at a label comes from paths the translator does not follow.
        Refusal{"carry_across_label", "\t.text\nf:\n\tjlo\t.L1\n.L1:\n\tret\n", "carry is not known"},
        Refusal{"addc_after_label", "\t.text\nf:\n\taddc\tr12, r13\n\tret\n", "carry is read"},
        Refusal{"status_read_unknown", "\t.text\nf:\n\tmov\tr2, r12\n\tret\n", "status register is read"},
        Refusal{"jge_after_xor", "\t.text\nf:\txor\tr12, r13\n\tjge\t.L1\n.L1:\n\tret\n", "overflow"},
        // add #2 and sub #2 become two INCs or DECs: OF is the second step's alone.
        Refusal{"jl_after_incd", "\t.text\nf:\tincd\tr12\n\tjl\t.L1\n\ttst\tr13\n.L1:\n\tret\n", "overflow"},
        Refusal{"jge_after_decd", "\t.text\nf:\tdecd\tr12\n\tjge\t.L1\n\ttst\tr13\n.L1:\n\tret\n", "overflow"},
        Refusal{"status_write", "\t.text\nf:\n\tbis\t#4, r2\n\tret\n", "r2"},
        // The shapes no form takes, never written as NASM that would not
        // assemble or would do something else.
        Refusal{"mov_to_a_number", "\t.text\nf:\n\tmov\tr12, #0\n\tret\n", "mov to r3 or to an immediate"},
        Refusal{"add_to_r3", "\t.text\nf:\n\tadd\tr12, r3\n\tret\n", "add to r0, r3 or an immediate"},
        Refusal{"sub_to_r0", "\t.text\nf:\n\tsub\t#2, r0\n\tret\n", "sub to r0, r3 or an immediate"},
        Refusal{"byte_of_an_address", "\t.text\nf:\n\tadd.b\t#table, r12\n\tret\n", "a byte operation on an address"},
        Refusal{"complement_of_an_address", "\t.text\nf:\n\tbic\t#table, r12\n\tret\n", "the complement of an address"},
        Refusal{"rotate_of_a_number", "\t.text\nf:\n\trra\t#4\n\tret\n", "rra needs a register or memory operand"},
        Refusal{"swap_of_a_pop", "\t.text\nf:\n\tswpb\t@r1+\n\tret\n", "swpb needs a register or memory operand"},
        Refusal{"pc_as_a_value", "\t.text\nf:\n\tadd\tr0, r12\n\tret\n", "r0 used as an ordinary operand"},
        Refusal{"pc_as_a_base", "\t.text\nf:\n\tmov\t2(r0), r12\n\tret\n", "r0 as a base register"},
        Refusal{"increment_as_a_destination", "\t.text\nf:\n\tmov\tr12, @r13+\n\tret\n", "@rN+ where only a value"},
        Refusal{"jump_to_a_register", "\t.text\nf:\n\tjmp\tr12\n\tret\n", "jmp needs a label"},
        Refusal{"operand_count", "\t.text\nf:\n\tadd\tr12\n\tret\n", "add needs two operands"},
        Refusal{"decimal_add", "\t.text\nf:\n\tdadd\tr12, r13\n\tret\n", "dadd"},
        Refusal{"unknown_directive", "\t.text\nf:\n\t.frobnicate\t1\n", "unknown directive"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringBytes, TakesEveryEscapeOfGnuAs)
{
    EXPECT_EQ(StringBytes(R"("a\tb\n\\\"\101\x41\0")", 1), std::string("a\tb\n\\\"AA\0", 9));
}

TEST(Operands, AllSevenAddressingModes)
{
    auto s = ReadAssembly("\tmov\t-4(r1), &sym+2\n\tmov.b\t@r12+, sym\n\tadd\t#.L.str+3, @r13\n");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].operands[0].mode, Operand::Mode::Indexed);
    EXPECT_EQ(s[0].operands[0].reg, 1);
    EXPECT_EQ(s[0].operands[0].value, "-4");
    EXPECT_EQ(s[0].operands[1].mode, Operand::Mode::Absolute);
    EXPECT_EQ(s[0].operands[1].value, "sym+2");
    EXPECT_TRUE(s[1].byte);
    EXPECT_EQ(s[1].operands[0].mode, Operand::Mode::IndirectIncrement);
    EXPECT_EQ(s[1].operands[1].mode, Operand::Mode::Symbolic);
    EXPECT_EQ(s[2].operands[0].mode, Operand::Mode::Immediate);
    EXPECT_EQ(s[2].operands[1].mode, Operand::Mode::Indirect);
    EXPECT_EQ(s[2].operands[1].reg, 13);
}

}  // namespace
}  // namespace translator

// What the translator refuses rather than translate wrongly, and the text
// forms it must read exactly.
#include <gtest/gtest.h>

#include "assembly_reader.h"
#include "data_writer.h"
#include "mangled_parameters.h"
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
        // After AND and BIT, C is not Z: a jump or the status word can take it, ADDC cannot.
        Refusal{"addc_after_bit", "\t.text\nf:\tbit\t#1, r12\n\taddc\tr12, r13\n\tret\n", "carry is read"},
        // RCR and RCL leave ZF and SF: a TEST would set them but lose C and V.
        Refusal{"rrc_zero_and_carry", "\t.text\nf:\tclrc\n\trrc\tr12\n\tjeq\t.L1\n\tjlo\t.L1\n.L1:\n\tret\n",
                "rotate through the carry"},
        Refusal{"rlc_sign_and_overflow", "\t.text\nf:\tclrc\n\trlc\tr4\n\tjl\t.L1\n\tclr\tr12\n.L1:\n\tret\n",
                "rotate through the carry"},
        Refusal{"rrc_carry_after_jump",
                "\t.text\nf:\tclrc\n\trrc\tr12\n\tjmp\t.L2\n.L1:\n\tret\n.L2:\n\tjeq\t.L1\n\tadc\tr13\n\tret\n",
                "rotate through the carry"},
        // clang's fault: TST always sets C, and clang reads it for `(x & y) != 0`.
        Refusal{"status_after_tst", "\t.text\nf:\ttst.b\tr13\n\tmov\tr2, r12\n\tand\t#1, r12\n\tret\n",
                "carry is read after TST"},
        Refusal{"status_after_tst_across_jump",
                "\t.text\nf:\ttst\tr13\n\tmov\tr2, r12\n\tjeq\t.L1\n\tclr\tr13\n.L1:\n\tand\t#1, r12\n\tret\n",
                "carry is read after TST"},
        Refusal{"jhs_after_tst", "\t.text\nf:\ttst\tr13\n\tjhs\t.L1\n\tclr\tr12\n.L1:\n\tret\n",
                "carry is read after TST"},
        // clang's fault: a count of 0 skips the byte shift that would clear bits 8-15.
        Refusal{"byte_shift_skipped",
                "\t.text\nf:\tmov\tr13, r12\n\tjeq\t.L2\n.L1:\n\tadd.b\tr12, r12\n\tsub.b\t#1, "
                "r14\n\tjne\t.L1\n.L2:\n\tret\n",
                "byte shifted by a variable count"},
        // clang's fault: a select between bytes, the jump path's register not masked.
        Refusal{"select_between_bytes", "\t.text\nf:\tcmp\tr14, r13\n\tjeq\t.L2\n\tadd.b\t#-32, r12\n.L2:\n\tret\n",
                "select between bytes"},
        // clang's fault: an unsigned char argument whose word may not be a byte (a frame word here).
        Refusal{"byte_argument_not_a_byte",
                "\t.text\ng:\tmov\t2(r1), r12\n\tcall\t#_Z1hh\n\tret\n_Z1hh:\tmov\tr12, r13\n\tadd\tr13, r12\n\tret\n",
                "byte argument in r12"},
        // ... its word spilled, reloaded and read as a word.
        Refusal{"select_between_bytes_spilled",
                "\t.text\nf:\tcmp\tr14, r13\n\tjeq\t.L2\n\tadd.b\t#-32, r12\n.L2:\n\tmov\tr12, 2(r1)\n\tclr\tr12\n"
                "\tmov\t2(r1), r15\n\tadd\tr15, r13\n\tret\n",
                "select between bytes"},
        // ... spilled where a callee may take it as a stack argument.
        Refusal{"select_between_bytes_as_a_stack_argument",
                "\t.text\nf:\tcmp\tr14, r13\n\tjeq\t.L2\n\tadd.b\t#-32, r12\n.L2:\n\tmov\tr12, 0(r1)\n\tclr\tr12\n"
                "\tcall\t#g\n\tret\n",
                "select between bytes"},
        // ... a parameter a word, as the name says, passed to a callee that may take it.
        Refusal{"select_between_bytes_of_a_word_parameter",
                "\t.text\n_Z1ft:\tcmp.b\t#4, r12\n\tjlo\t.L2\n\tmov.b\t#4, r12\n.L2:\n\tcall\t#g\n\tret\n",
                "select between bytes"},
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

// What the translator writes where the MSP430's flags need care: `present`
// must appear in the NASM source, `absent` (if given) must not.
struct Written {
    const char* name;
    const char* assembly;
    const char* present;
    const char* absent;
};

class Translated : public ::testing::TestWithParam<Written> {};

TEST_P(Translated, WritesTheFlagsItMust)
{
    const std::string nasm = Translate(GetParam().assembly);
    EXPECT_NE(nasm.find(GetParam().present), std::string::npos) << nasm;
    if (GetParam().absent) {
        EXPECT_EQ(nasm.find(GetParam().absent), std::string::npos) << nasm;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Translated,
    ::testing::Values(
        // After BIT (and AND) C is not Z: JHS and JLO test ZF, the status word takes C from Z.
        Written{"jhs_after_bit", "\t.text\nf:\tbit\t#2, r12\n\tjhs\t.L1\n\tclr\tr12\n.L1:\n\tret\n", "jne short", "jc"},
        Written{"jlo_after_and", "\t.text\nf:\tand\t#2, r12\n\tjlo\t.L1\n\tclr\tr12\n.L1:\n\tret\n", "je short", "jnc"},
        Written{
            "status_after_bit", "\t.text\nf:\tbit\t#2, r12\n\tmov\tr2, r12\n\tret\n",
            "pushf\n    call $msp_status\n    mov bx, ax\n    shr bx, 1\n    and bx, 1\n    xor bx, 1\n    or ax, bx\n"
            "    popf\n    mov dx, ax\n",
            nullptr},
        // The status word after TST whose C goes nowhere: RRA drops it.
        Written{"status_after_tst_shifted", "\t.text\nf:\ttst\tr13\n\tmov\tr2, r12\n\trra\tr12\n\tret\n",
                "call $msp_status_from_borrow", nullptr},
        // RCR and RCL: Z or N read, C and V not: a TEST after the rotate.
        Written{"rrc_then_jeq", "\t.text\nf:\tclrc\n\trrc\tr12\n\tjeq\t.L1\n\tret\n.L1:\n\tclr\tr12\n\tret\n",
                "rcr dx, 1\n    test dx, dx\n", nullptr},
        Written{"rrc_byte_then_jn", "\t.text\nf:\tclrc\n\trrc.b\tr4\n\tjn\t.L1\n\tret\n.L1:\n\tclr\tr12\n\tret\n",
                "rcr byte [msp_r4], 1\n    test byte [msp_r4], 0FFh\n    mov byte [msp_r4+1], 0\n", nullptr},
        Written{"rlc_then_jeq", "\t.text\nf:\tclrc\n\trlc\tr4\n\tjeq\t.L1\n\tret\n.L1:\n\tclr\tr12\n\tret\n",
                "rcl word [msp_r4], 1\n    test word [msp_r4], 0FFFFh\n", nullptr},
        Written{"rrc_then_label_and_jeq", "\t.text\nf:\tclrc\n\trrc\tr12\n.L2:\n\tjeq\t.L1\n\tclr\tr12\n.L1:\n\tret\n",
                "rcr dx, 1\n    test dx, dx\n", nullptr},
        Written{"rrc_then_carry_only", "\t.text\nf:\tclrc\n\trrc\tr12\n\taddc\tr13, r14\n\tret\n", "rcr dx, 1\n",
                "test"},
        // BIS writes no flag on the MSP430: kept where a jump leads to a read.
        Written{"bis_before_jump_to_read",
                "\t.text\nf:\ttst\tr13\n\tbis\t#1, r12\n\tjmp\t.L2\n.L1:\n\tret\n.L2:\n\tjeq\t.L1\n\tret\n",
                "pushf\n    or dx, 1\n    popf\n", nullptr},
        Written{"bis_before_jump_to_write",
                "\t.text\nf:\ttst\tr13\n\tbis\t#1, r12\n\tjmp\t.L2\n.L1:\n\tret\n.L2:\n\ttst\tr14\n\tjeq\t.L1\n\tret\n",
                "or dx, 1\n", "pushf"},
        // The byte shift loop of a byte: nothing for a count of 0 to leave.
        Written{"byte_shift_of_a_byte",
                "\t.text\nf:\tmov.b\tr13, r12\n\tcmp.b\t#0, r14\n\tjeq\t.L2\n.L1:\n\tadd.b\tr12, r12\n\tsub.b\t#1, "
                "r14\n\tjne\t.L1\n.L2:\n\tret\n",
                "add dl, dl\n", nullptr},
        // A select between bytes that are bytes on both paths.
        Written{"select_of_a_byte",
                "\t.text\nf:\tmov.b\tr12, r12\n\tcmp\tr14, r13\n\tjeq\t.L2\n\tadd.b\t#-32, r12\n.L2:\n\tret\n",
                "add dl, 224\n", nullptr},
        // ... spilled, but reloaded only as a byte.
        Written{"select_spilled_read_as_a_byte",
                "\t.text\nf:\tcmp\tr14, r13\n\tjeq\t.L2\n\tadd.b\t#-32, r12\n.L2:\n\tmov\tr12, 2(r1)\n\tclr\tr12\n"
                "\tmov\t2(r1), r15\n\tmov.b\tr15, 0(r13)\n\tret\n",
                "add dl, 224\n", nullptr},
        // ... of an unsigned char parameter, which its caller zero-extends.
        Written{"select_of_a_byte_parameter",
                "\t.text\n_Z1fh:\tcmp.b\t#4, r12\n\tjlo\t.L2\n\tmov.b\t#4, r12\n.L2:\n\tcall\t#g\n\tret\n",
                "mov dx, 4\n", nullptr},
        // ... left in a register the callee, by its name, does not take.
        Written{"select_not_an_argument",
                "\t.text\nf:\tcmp\tr12, r13\n\tjeq\t.L2\n\tadd.b\t#-32, r14\n.L2:\n\tcall\t#_Z1gt\n\tret\n",
                "add byte [msp_r14], 224\n", nullptr},
        // An unsigned char argument spilled as a byte's word and reloaded.
        Written{"byte_argument_through_a_spill",
                "\t.text\ng:\tmov.b\tr13, r15\n\tmov\tr15, 2(r1)\n\tmov\t2(r1), r12\n\tcall\t#_Z1hh\n\tret\n"
                "_Z1hh:\tmov\tr12, r13\n\tadd\tr13, r12\n\tret\n",
                "call $_Z1hh\n", nullptr},
        // A callee that may return a class by value (its address kept in r10
        // and returned): its parameters may start at r13, so r12 is not checked.
        Written{"byte_argument_of_a_class_return",
                "\t.text\ng:\tmov\t2(r1), r12\n\tcall\t#_Z1kh\n\tret\n_Z1kh:\tmov\tr12, r10\n\tmov.b\tr13, 0(r10)\n"
                "\tmov\tr10, r12\n\tret\n",
                "call $_Z1kh\n", nullptr},
        Written{"bis_in_a_loop", "\t.text\nf:\n.L1:\tbis\t#1, r12\n\tjmp\t.L1\n", "or dx, 1\n", "pushf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MangledParameters, PlacesTheParametersItCanRead)
{
    using P = Parameter;
    const auto of = [](const char* symbol) { return MangledParameters(symbol); };
    EXPECT_EQ(of("_Z8WriteHexth").registers, (std::vector<P>{P::Word, P::ZeroExtendedByte}));
    EXPECT_TRUE(of("_Z8WriteHexth").complete);
    EXPECT_EQ(of("_ZN12_GLOBAL__N_118DiscardWaitingKeysEh").registers, (std::vector<P>{P::ZeroExtendedByte}));
    EXPECT_EQ(of("_ZN5case27Helper0Eha").registers, (std::vector<P>{P::ZeroExtendedByte, P::SignedByte}));
    EXPECT_EQ(of("_ZNK3Box3getEb").registers, (std::vector<P>{P::Word, P::ZeroExtendedByte}));  // this, then bool
    EXPECT_EQ(of("_Z10SingleLinetRh").registers, (std::vector<P>{P::Word, P::Word}));
    EXPECT_TRUE(of("_Z10SingleLinetRh").complete);
    EXPECT_EQ(of("_ZN12_GLOBAL__N_112WriteSettingERK15BlasterVariableRK14BlasterSettingRKNS_12SettingTextsE").registers,
              (std::vector<P>{P::Word, P::Word, P::Word}));
    EXPECT_TRUE(of("_Z7StartUpv").complete);
    EXPECT_TRUE(of("_Z7StartUpv").registers.empty());
    // Wider than a word, a class by value, a template, C linkage: not all known.
    EXPECT_EQ(of("_ZN8case20167Helper0Elh").registers, (std::vector<P>{P::Word, P::Word, P::ZeroExtendedByte}));
    EXPECT_EQ(of("_Z3addhttm").registers, (std::vector<P>{P::ZeroExtendedByte, P::Word, P::Word}));
    EXPECT_FALSE(of("_Z3addhttm").complete);
    EXPECT_FALSE(of("_Z3addhx").complete);
    EXPECT_FALSE(of("_Z17SearchIdentifiers9SearchFor").complete);
    EXPECT_FALSE(of("_Z3maxIhET_S0_S0_").complete);
    EXPECT_FALSE(of("PciReadConfigByte").complete);
}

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

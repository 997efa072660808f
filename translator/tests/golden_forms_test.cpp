// Every instruction form of forms.golden translates to exactly its text.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "assembly_reader.h"
#include "translation.h"

namespace translator {
namespace {

struct GoldenCase {
    std::string name;
    std::string msp430;
    std::string nasm;
};

// The cases of forms.golden, in its order.
std::vector<GoldenCase> ReadGolden()
{
    std::ifstream in(FORMS_GOLDEN);
    std::vector<GoldenCase> cases;
    std::string line;
    bool inNasm = false;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            cases.push_back({line.substr(3), {}, {}});
            inNasm = false;
        } else if (cases.empty()) {
            continue;  // the header
        } else if (line == "--") {
            inNasm = true;
        } else if (inNasm && !line.empty()) {
            cases.back().nasm += line + "\n";
        } else if (!inNasm) {
            cases.back().msp430 += line + "\n";
        }
    }
    return cases;
}

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

std::string TestName(const GoldenCase& c, size_t index)
{
    std::string name;
    for (char ch : c.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return std::to_string(index) + "_" + name;
}

class GoldenForm : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenForm, TranslatesToExactlyItsText)
{
    const GoldenCase& c = GetParam();
    std::string nasm;
    try {
        nasm = Translate("\t.text\nf:\n" + c.msp430);
    } catch (const TranslationError& e) {
        FAIL() << c.name << ": " << e.what();
    }
    const std::string label = "$f:\n";
    const size_t body = nasm.find(label);
    ASSERT_NE(body, std::string::npos) << nasm;
    EXPECT_EQ(nasm.substr(body + label.size()), c.nasm) << "== " << c.name << "\n"
                                                        << c.msp430 << "--\n"
                                                        << nasm.substr(body + label.size());
}

const std::vector<GoldenCase> kCases = ReadGolden();

TEST(GoldenForms, TheFileHasItsCases)
{
    ASSERT_GE(kCases.size(), 50u) << FORMS_GOLDEN;
    for (const GoldenCase& c : kCases) {
        EXPECT_FALSE(c.msp430.empty()) << c.name;
        EXPECT_FALSE(c.nasm.empty()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, GoldenForm, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param, info.index); });

// The shapes no form takes: refused with their line, never written as
// NASM that would not assemble or would do something else.
struct Unwritable {
    const char* name;
    const char* instruction;
    const char* reason;
};

class UnwritableForm : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableForm, IsRefusedWithItsLine)
{
    try {
        Translate(std::string("\t.text\nf:\n\t") + GetParam().instruction + "\n\tret\n");
        FAIL() << "translated";
    } catch (const TranslationError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
        EXPECT_EQ(e.line(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, UnwritableForm,
    ::testing::Values(Unwritable{"mov_to_a_number", "mov\tr12, #0", "mov to r3 or to an immediate"},
                      Unwritable{"add_to_r3", "add\tr12, r3", "add to r0, r3 or an immediate"},
                      Unwritable{"sub_to_r0", "sub\t#2, r0", "sub to r0, r3 or an immediate"},
                      Unwritable{"byte_of_an_address", "add.b\t#table, r12", "a byte operation on an address"},
                      Unwritable{"complement_of_an_address", "bic\t#table, r12", "the complement of an address"},
                      Unwritable{"rotate_of_a_number", "rra\t#4", "rra needs a register or memory operand"},
                      Unwritable{"swap_of_a_pop", "swpb\t@r1+", "swpb needs a register or memory operand"},
                      Unwritable{"pc_as_a_value", "add\tr0, r12", "r0 used as an ordinary operand"},
                      Unwritable{"pc_as_a_base", "mov\t2(r0), r12", "r0 as a base register"},
                      Unwritable{"increment_as_a_destination", "mov\tr12, @r13+", "@rN+ where only a value"},
                      Unwritable{"jump_to_a_register", "jmp\tr12", "jmp needs a label"},
                      Unwritable{"operand_count", "add\tr12", "add needs two operands"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace translator

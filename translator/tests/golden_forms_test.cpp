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

}  // namespace
}  // namespace translator

// Which conditional jumps stay short: those whose target is surely within
// the 8086's reach of -128 to +127 bytes; all others take the long form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "jump_layout.h"

namespace translator {
namespace {

X86Line Jump(const char* condition, const char* target)
{
    X86Line j;
    j.condition = condition;
    j.target = target;
    return j;
}

X86Line Label(const char* name)
{
    X86Line l;
    l.isLabel = true;
    l.target = name;
    l.text = std::string(name) + ":";
    return l;
}

// `count` copies of `text` between a forward jump and its label; the
// jump's NASM text.
std::string ForwardOver(const char* text, int count)
{
    X86Lines lines{Jump("je", "$L.x")};
    for (int i = 0; i < count; ++i) lines.push_back(Line(text));
    lines.push_back(Label("$L.x"));
    LayOutJumps(lines);
    return lines[0].text;
}

const std::string kShort = "je short $L.x";
const std::string kLong = "jne short $+5\n    jmp near $L.x";

TEST(JumpLayout, DecIsAnInstructionNotData)
{
    EXPECT_EQ(ForwardOver("dec dx", 3), kShort);
    EXPECT_EQ(ForwardOver("dw 0", 1), kLong);
    EXPECT_EQ(ForwardOver("section .text.f progbits alloc exec nowrite align=1", 1), kLong);
}

TEST(JumpLayout, ALineOfTwoInstructionsCountsBoth)
{
    EXPECT_EQ(MostBytes("jne short $+5\n    jmp near $L.x"), 2 + 3);
    EXPECT_EQ(MostBytes("global $f"), 0);
}

TEST(JumpLayout, ATargetOutsideTheFileTakesTheLongForm)
{
    X86Lines lines{Jump("jc", "$elsewhere"), Line("ret")};
    LayOutJumps(lines);
    EXPECT_EQ(lines[0].text, "jnc short $+5\n    jmp near $elsewhere");
}

// Backward: `count` copies of `text` between the label and the jump.
std::string BackwardOver(const char* text, int count)
{
    X86Lines lines{Label("$L.x")};
    for (int i = 0; i < count; ++i) lines.push_back(Line(text));
    lines.push_back(Jump("je", "$L.x"));
    LayOutJumps(lines);
    return lines.back().text;
}

TEST(JumpLayout, ShortReachesExactlyMinus128ToPlus127)
{
    EXPECT_EQ(ForwardOver("nop", 127), kShort);
    EXPECT_EQ(ForwardOver("nop", 128), kLong);
    EXPECT_EQ(BackwardOver("nop", 126), kShort);  // 126 bytes and the jump's own 2: -128
    EXPECT_EQ(BackwardOver("nop", 127), kLong);
}

// A jump reaches its target only once a jump between them is short.
TEST(JumpLayout, AJumpMadeShortBringsTheOthersNearer)
{
    X86Lines lines{Jump("je", "$L.a"), Jump("jc", "$L.b"), Line("nop"), Line("nop"), Label("$L.b")};
    for (int i = 0; i < 121; ++i) lines.push_back(Line("nop"));
    lines.push_back(Label("$L.a"));
    LayOutJumps(lines);
    EXPECT_EQ(lines[0].text, "je short $L.a");
    EXPECT_EQ(lines[1].text, "jc short $L.b");
}

// The bound holds for NASM's own encoding of every instruction shape the
// translator writes, each with its widest numbers.
class InstructionBound : public ::testing::TestWithParam<const char*> {};

TEST_P(InstructionBound, IsNoLessThanNasmsEncoding)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "jump_layout_test";
    std::filesystem::create_directories(dir);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) c = c == '/' ? '_' : c;
    const std::filesystem::path source = dir / (name + ".asm");
    const std::filesystem::path binary = dir / (name + ".bin");
    {
        std::ofstream out(source);
        out << "cpu 8086\nbits 16\nmsp_r4 equ 0x1234\n$sym equ 0x2345\n" << GetParam() << "\n";
    }
    const std::string command = std::string(NASM_PROGRAM) + " -f bin -o " + binary.string() + " " + source.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << GetParam();
    const auto bytes = static_cast<int>(std::filesystem::file_size(binary));
    EXPECT_GE(MostBytes(GetParam()), bytes) << GetParam();
    EXPECT_LE(MostBytes(GetParam()), 6) << GetParam();
    std::filesystem::remove(source);
    std::filesystem::remove(binary);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, InstructionBound,
    ::testing::Values("ret", "cbw", "cmc", "pushf", "inc dx", "dec sp", "push si", "pop bp", "inc word [msp_r4]",
                      "inc dl", "mov cx, 65535", "mov dh, 255", "mov si, ($sym+300)", "push word [msp_r4]",
                      "pop word [msp_r4+2]", "call $sym", "call word [bx+(-100)]", "jmp $sym", "jmp word [msp_r4]",
                      "mov dx, (($sym))", "mov word [msp_r4], 65535", "mov word [bx+(-300)], 4660",
                      "mov byte [bx+(127)], 255", "mov byte [bp], 1", "mov byte [$sym+1], 0", "mov ax, word [msp_r4]",
                      "mov bx, [msp_r4]", "mov al, byte [si+(-128)]", "mov dh, 0", "xchg al, ah", "xchg dl, dh",
                      "add dx, 127", "add dx, 128", "cmp word [bx+(14)], 65280", "cmp byte [bx+(128)], 200",
                      "and word [msp_r4], -2", "sub sp, 56", "test dx, dx", "test word [msp_r4], 4660",
                      "not word [bx+(500)]", "shl word [msp_r4], 1", "rcr byte [bx+(-1)], 1", "sar dx, 1",
                      "lea si, [bx+2]", "lea ax, [bx+(1000)]", "or cx, word [bx+(-129)]", "sbb word [$sym], 32767"));

}  // namespace
}  // namespace translator

// Which conditional jumps stay short: those whose target is surely within
// the 8086's reach of -128 to +127 bytes; all others take the long form.
#include <gtest/gtest.h>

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

TEST(JumpLayout, ATargetOutsideTheFileTakesTheLongForm)
{
    X86Lines lines{Jump("jc", "$elsewhere"), Line("ret")};
    LayOutJumps(lines);
    EXPECT_EQ(lines[0].text, "jnc short $+5\n    jmp near $elsewhere");
}

}  // namespace
}  // namespace translator

// The keyboard probe, the discarding of keys typed ahead and the prompt,
// observed through the program's int 16h calls and the keys it used up.
#include <gtest/gtest.h>

#include "startup/startup_run.h"

namespace startup_test {
namespace {

constexpr std::size_t kStartBytes = 26 + 183 + 84;

// The BIOS keyboard functions the program itself called, in order.
std::vector<std::uint8_t> KeyboardFunctions(const pcsim::HandlerWatch& watch, std::uint16_t programSegment)
{
    std::vector<std::uint8_t> functions;
    for (const pcsim::HandlerCall& call : watch.calls) {
        if (!call.hardware && call.entry.cs == programSegment) {
            functions.push_back(call.entry.ah());
        }
    }
    return functions;
}

std::uint8_t KeyboardFunctionOffset(const pcsim::Machine& machine, std::uint16_t psp)
{
    return machine.readByte(ProgramSymbol(psp, "keyboardFunctionOffset"));
}

// Fills the BIOS buffer with `count` keys before the program starts, as a
// user typing ahead at the DOS prompt would.
void TypeAhead(pcsim::Machine& machine, int count)
{
    for (int i = 0; i < count; ++i) {
        machine.typeKeyAt(pcsim::keys::ascii(static_cast<char>('a' + i)), machine.instructions() + 100 + 200 * i);
    }
    machine.idle(200 * count + 1000);
    ASSERT_EQ(machine.keyBuffer().size(), static_cast<std::size_t>(count));
}

// The int 16h functions of a probe that settles on the basic functions:
// the marker stored, 16 enhanced reads, then the prompt's basic discard and
// read.
std::vector<std::uint8_t> BasicFallbackFunctions()
{
    std::vector<std::uint8_t> functions{0x05};
    functions.insert(functions.end(), 16, 0x10);
    functions.insert(functions.end(), {0x01, 0x01, 0x00});
    return functions;
}

// One help run ("/?"): the BIOS, the keys typed ahead at the DOS prompt,
// the keys pressed while the program runs, and what the probe and prompt
// called and settled on.
struct ProbeCase {
    const char* name;
    bool enhancedKeyboard;
    int typedAhead;
    std::vector<pcsim::Key> keys;
    std::vector<std::uint8_t> functions;
    std::uint8_t functionOffset;
};

void PrintTo(const ProbeCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyboardProbe : public testing::TestWithParam<ProbeCase> {};

TEST_P(KeyboardProbe, FunctionsCalledAndKept)
{
    const ProbeCase& c = GetParam();
    pcsim::MachineConfig config;
    config.enhancedKeyboard = c.enhancedKeyboard;
    pcsim::Machine machine(config);
    if (c.typedAhead > 0) {
        TypeAhead(machine, c.typedAhead);
    }
    const pcsim::HandlerWatch& bios = machine.watchVector(0x16);
    const auto outcome = Start(machine, {.tail = "/?", .keys = c.keys});
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.keysLeft, 0u) << "a typed-ahead key ended the prompt, or the probe read too few";
    EXPECT_TRUE(machine.keyBuffer().empty());
    const std::uint16_t segment = static_cast<std::uint16_t>(outcome.result.psp + 0x10);
    EXPECT_EQ(KeyboardFunctions(bios, segment), c.functions);
    ASSERT_FALSE(bios.calls.empty());
    EXPECT_EQ(bios.calls.front().entry.cx(), 0xFFFF) << "the marker key word";
    EXPECT_EQ(KeyboardFunctionOffset(machine, outcome.result.psp), c.functionOffset);
    EXPECT_EQ(outcome.result.console, ErrorExitConsole(kUsageText));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardProbe,
    testing::Values(
        // With the enhanced functions, the marker comes back on the first
        // enhanced read; the prompt then discards with 11h/10h before its
        // basic read.
        ProbeCase{"EnhancedBiosKeepsTheEnhancedFunctions", true, 0, {pcsim::keys::Enter},
                  {0x05, 0x10, 0x01, 0x11, 0x00}, 0x10},
        // Without them, the 16 enhanced reads return at once and the probe
        // settles on the basic functions without waiting for a key.
        ProbeCase{"BasicBiosFallsBackAfterSixteenReads", false, 0, {pcsim::keys::Enter},
                  BasicFallbackFunctions(), 0x00},
        // Keys typed before the start come out of the buffer ahead of the
        // marker; the probe reads past them and leaves the buffer empty for
        // the prompt.
        ProbeCase{"KeysTypedBeforeTheStartAreDiscarded", true, 3, {pcsim::keys::Enter},
                  {0x05, 0x10, 0x10, 0x10, 0x10, 0x01, 0x11, 0x00}, 0x10},
        // A full buffer has no room for the marker: the probe reads the 15
        // keys, then waits for a 16th key press, and settles on the basic
        // functions.
        ProbeCase{"FullBufferWaitsForSixteenKeys", true, 15, {pcsim::keys::ascii('z'), pcsim::keys::Enter},
                  BasicFallbackFunctions(), 0x00}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });
// clang-format on

class TypedAheadOfThePrompt : public testing::TestWithParam<bool> {};

// Keys that arrive after the probe and before the prompt's wait are thrown
// away; only a key pressed while the prompt waits ends it.
TEST_P(TypedAheadOfThePrompt, AreDiscardedBeforeTheWait)
{
    pcsim::MachineConfig config;
    config.enhancedKeyboard = GetParam();
    pcsim::Machine machine(config);
    machine.typeKeyAfterOutput(pcsim::keys::ascii('x'), kStartBytes);
    machine.typeKeyAfterOutput(pcsim::keys::ascii('y'), kStartBytes + 100);
    const auto outcome = StartWithKey(machine, "/?");
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.keysLeft, 0u) << "a key typed ahead ended the prompt";
    EXPECT_TRUE(machine.keyBuffer().empty());
    EXPECT_EQ(outcome.result.console, ErrorExitConsole(kUsageText));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keyboards, TypedAheadOfThePrompt, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Enhanced" : "Basic");
                         });
// clang-format on

// A Ctrl-C at the prompt is an ordinary key: BIOS reads, no DOS break check.
TEST(Prompt, CtrlCIsAnOrdinaryKey)
{
    pcsim::Machine machine;
    const auto outcome = Start(machine, {.tail = "/?", .keys = {pcsim::keys::CtrlC}});
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.result.console, ErrorExitConsole(kUsageText));
}

// PressAnyKey leaves the cursor behind the 29 blanks: what is written next
// (here the usage text after a conflict message) follows on the same line.
TEST(Prompt, NextTextFollowsTheBlanksWithoutALineEnd)
{
    pcsim::Machine machine;
    const auto outcome = Start(machine, {.tail = "/A2E0 /0 /?", .keys = {pcsim::keys::Enter, pcsim::keys::Enter}});
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.keysLeft, 0u);
    const std::string& console = outcome.result.console;
    const std::string blanksThenUsage = kPromptTail + kUsageText;
    EXPECT_NE(console.find(blanksThenUsage), std::string::npos) << console;
    EXPECT_EQ(console.substr(console.size() - kPromptTail.size()), kPromptTail);
}

}  // namespace
}  // namespace startup_test

// A prompt that nobody sees does not wait: with standard output on NUL, in a
// file or closed, every "Press any key" (the usage text, every wrong command
// line, the two conflict messages) writes the same bytes as on the console
// and the program goes on without a key. On the console each one waits.
#include <gtest/gtest.h>

#include <tuple>

#include "startup/startup_run.h"

namespace startup_test {
namespace {

using pcsim::StandardOutput;

struct PromptCase {
    const char* name;
    std::string tail;
    std::vector<std::string> environment;
    std::string text;  // everything after the start's text, prompts included
    std::size_t prompts;
    pcsim::Ending ending;
};

void PrintTo(const PromptCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string Name(StandardOutput out)
{
    switch (out) {
    case StandardOutput::Console:
        return "Console";
    case StandardOutput::Nul:
        return "Nul";
    case StandardOutput::File:
        return "File";
    case StandardOutput::Closed:
        return "Closed";
    }
    return "?";
}

// The BIOS's ReadKey in its basic form: the prompt's wait, and the probe's
// discard of keys typed ahead (none here).
std::size_t BasicReads(const pcsim::HandlerWatch& bios, std::uint16_t programSegment)
{
    std::size_t reads = 0;
    for (const pcsim::HandlerCall& call : bios.calls) {
        if (!call.hardware && call.entry.cs == programSegment && call.entry.ah() == 0x00) {
            ++reads;
        }
    }
    return reads;
}

class UnseenPrompt : public testing::TestWithParam<std::tuple<PromptCase, StandardOutput>> {};

TEST_P(UnseenPrompt, SameBytesAndAWaitOnlyOnTheConsole)
{
    const auto& [c, out] = GetParam();
    pcsim::Machine machine;
    const pcsim::HandlerWatch& bios = machine.watchVector(0x16);
    const std::vector<pcsim::Key> keys(c.prompts, pcsim::keys::Enter);

    const auto outcome = Start(machine,
                               {.tail = c.tail, .environment = c.environment, .standardOutput = out, .keys = keys});

    EXPECT_EQ(outcome.result.ending, c.ending) << outcome.result.describe();
    EXPECT_EQ(outcome.result.exitCode, 0);
    EXPECT_TRUE(outcome.violations.empty()) << outcome.violationReport;
    const std::string bytes = StartPrefix() + c.text;
    const bool console = out == StandardOutput::Console;
    EXPECT_EQ(outcome.result.console, console ? bytes : "");
    EXPECT_EQ(outcome.result.redirected, console || out == StandardOutput::Closed ? "" : bytes);
    const std::size_t waits = console ? c.prompts : 0;
    EXPECT_EQ(outcome.keysLeft, c.prompts - waits) << "keys the program waited for";
    const std::uint16_t segment = static_cast<std::uint16_t>(outcome.result.psp + 0x10);
    EXPECT_EQ(BasicReads(bios, segment), waits);
    EXPECT_TRUE(machine.keyBuffer().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Prompts, UnseenPrompt,
    testing::Combine(
        testing::Values(
            PromptCase{"Usage", "/?", {}, Prompted(kUsageText), 1, pcsim::Ending::Exit},
            PromptCase{"SwitchError", "/I10 /X", {}, Prompted(kSwitchErrorText), 1, pcsim::Ending::Exit},
            PromptCase{"EnvironmentError", "/?", {"ZULCOM2=/AXYZ"}, Prompted(kEnvironmentErrorText), 1,
                       pcsim::Ending::Exit},
            // From the installer, with the break guards on until ErrorExit.
            PromptCase{"IrqPairError", "/I5", {}, Prompted(kMissingIrqText), 1, pcsim::Ending::Exit},
            PromptCase{"ConflictsThenUsage", "/A2E0 /0 /?", {},
                       Prompted(kNoPortIgnoredMessage) + Prompted(kUsageText), 2, pcsim::Ending::Exit},
            // The conflict's prompt, then the installation goes on.
            PromptCase{"ConflictThenInstallation", "/0 /A2E0 /I10 /I5", {},
                       Prompted(kAddressIgnoredMessage) + InstallReport(10, 5), 1, pcsim::Ending::KeepResident}),
        testing::Values(StandardOutput::Console, StandardOutput::Nul, StandardOutput::File, StandardOutput::Closed)),
    [](const testing::TestParamInfo<std::tuple<PromptCase, StandardOutput>>& info) {
        return std::string(std::get<0>(info.param).name) + "On" + Name(std::get<1>(info.param));
    });
// clang-format on

// Keys typed while the program runs, before an unseen prompt, are still
// thrown away: a key pressed between the keyboard probe and the prompt is
// discarded there, as on the console. The first run finds when the prompt
// looks for keys; the second, on an identical machine, presses one just
// before.
TEST(UnseenPrompt, KeysTypedAheadAreStillDiscarded)
{
    const auto promptCheckAt = [](std::optional<std::uint64_t> keyAt) {
        pcsim::Machine machine;
        const pcsim::HandlerWatch& bios = machine.watchVector(0x16);
        if (keyAt) {
            machine.typeKeyAt(pcsim::keys::ascii('x'), *keyAt);
        }
        const auto outcome = Start(machine, {.tail = "/?", .standardOutput = StandardOutput::Nul});
        EXPECT_EQ(outcome.result.ending, pcsim::Ending::Exit) << outcome.result.describe();
        EXPECT_TRUE(machine.keyBuffer().empty());
        std::vector<std::pair<std::uint8_t, std::uint64_t>> calls;
        for (const pcsim::HandlerCall& call : bios.calls) {
            if (!call.hardware) {
                calls.emplace_back(call.entry.ah(), call.enteredAt);
            }
        }
        return calls;
    };

    const auto quiet = promptCheckAt(std::nullopt);
    // The probe's store, read and check, then the prompt's check.
    ASSERT_EQ(quiet.size(), 4u);
    ASSERT_EQ(quiet[3].first, 0x11);
    const std::uint64_t probeCheck = quiet[2].second;
    const std::uint64_t promptCheck = quiet[3].second;
    ASSERT_GT(promptCheck, probeCheck + 100);

    const auto typed = promptCheckAt(promptCheck - 50);
    std::vector<std::uint8_t> functions;
    for (const auto& [function, at] : typed) {
        functions.push_back(function);
    }
    EXPECT_EQ(functions, (std::vector<std::uint8_t>{0x05, 0x10, 0x01, 0x11, 0x10, 0x11}))
        << "the key typed ahead is read and thrown away, and nothing waits";
}

}  // namespace
}  // namespace startup_test

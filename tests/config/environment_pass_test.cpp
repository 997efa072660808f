// The ZULCOMn environment variables: each row is one environment (and a
// command tail, "/?" unless the row needs another) on a fresh machine. What
// the pass wrote is the text between the notice line and the start-up text
// that ends the run; the flags, the command line's result and the port table
// are read back from memory.
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "expected_state.h"
#include "support/expected_texts.h"
#include "velotar_probe.h"

namespace velotar::test {
namespace {

const std::string kWarning = " - WARNING: ignored. Invalid environment variable.\r\n";
const std::size_t kUsageBytes = velotar::expected::kUsageText.size();

// One piece of the pass's output: text written as it stands, or a conflict
// message (1 or 2) with the prompt that follows it.
using Piece = std::variant<std::string, int>;

struct EnvironmentRow {
    std::string name;
    std::vector<std::string> environment;
    std::string tail = "/?";
    Bus bus = Bus::Isa;
    std::vector<Piece> output{};
    ExpectedState expected{.help = true};
    TableChanges table{};
    Outcome outcome = Outcome::Usage;
};

std::ostream& operator<<(std::ostream& out, const EnvironmentRow& row)
{
    out << row.name << " [";
    for (const auto& variable : row.environment) {
        out << " " << variable;
    }
    return out << " ] \"" << row.tail << "\"";
}

// What a run without any environment writes before and after the usage
// text: the screen clear, banner and notice line in front, and the prompt
// with its erasure behind. Conflict messages are followed by the same prompt.
struct Frame {
    std::size_t bannerBytes = 0;
    std::string prompt;
};

Frame FrameOf(Bus bus)
{
    VelotarProbe probe(MachineFor(bus));
    const ProbeRun run = probe.Run("/?");
    const std::string& console = run.result.console;
    Frame frame;
    frame.bannerBytes = console.find("Velotar makes additional");
    EXPECT_NE(frame.bannerBytes, std::string::npos) << console;
    if (frame.bannerBytes != std::string::npos && frame.bannerBytes + kUsageBytes <= console.size()) {
        frame.prompt = console.substr(frame.bannerBytes + kUsageBytes);
    }
    EXPECT_FALSE(frame.prompt.empty()) << "no prompt after the usage text";
    return frame;
}

std::string Expand(const std::vector<Piece>& pieces, const Frame& frame)
{
    std::string text;
    for (const Piece& piece : pieces) {
        if (const auto* literal = std::get_if<std::string>(&piece)) {
            text += *literal;
        } else {
            text += (std::get<int>(piece) == 1 ? kNoPortIgnoredMessage : kAddressIgnoredMessage) + frame.prompt;
        }
    }
    return text;
}

// A variable whose text from the key on is `bytes` long and ends in "/A2E0".
std::string VariableOfLength(std::size_t bytes)
{
    const std::string head = "ZULCOM1=";
    const std::string tail = "/A2E0";
    return head + std::string(bytes - head.size() - tail.size(), ' ') + tail;
}

// A long search path with the directory ZULCOM1 near its start and, 300
// bytes behind the key, a "/X" that would be a wrong switch if it were read.
std::string LongPathWithKey()
{
    std::string path = "PATH=C:\\DOS;C:\\ZULCOM1;";
    while (path.size() < 330) {
        path += "C:\\TOOLS;";
    }
    return path + "/X;C:\\BIN";
}

const std::vector<EnvironmentRow>& EnvironmentRows()
{
    // clang-format off
    static const std::vector<EnvironmentRow> rows = {
        {"NoKeyNoOutput", {"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G"}},
        {"EmptyEnvironment", {}},
        {"LowerCaseVariable", {"zulcom3=/a3e0"}, "/?", Bus::Isa, {}, {.help = true}, {{3, 0x3E0}}},
        {"Com9IsWarned", {"ZULCOM9=/I5"}, "/?", Bus::Isa, {"ZULCOM9=/I5", kWarning}},
        {"KeyWithoutDigitIsWarned", {"ZULCOM=3E0"}, "/?", Bus::Isa, {"ZULCOM=3E0", kWarning}},
        {"WarningShowsTextFromTheKeyUpperCased", {"myzulcomx=abc"}, "/?", Bus::Isa, {"ZULCOMX=ABC", kWarning}},
        {"LongInvalidVariableIsEchoedWhole", {"ZULCOMX=" + std::string(600, 'y')}, "/?", Bus::Isa,
         {"ZULCOMX=" + std::string(600, 'Y'), kWarning}},
        {"KeyAtTheEndOfTheLastVariable", {"A=1", "XZULCOM"}, "/?", Bus::Isa, {"ZULCOM", kWarning}},
        {"KeyInsideALongerName", {"MYZULCOM2=/A2E0"}, "/?", Bus::Isa, {}, {.help = true}, {{2, 0x2E0}}},
        {"KeyInsideAPathIsACom1Text", {"PATH=C:\\DOS;C:\\ZULCOM1;C:\\BIN"}},
        {"OnlyTheDigitAfterTheKeyCounts", {"ZULCOM10=/A2E0"}, "/?", Bus::Isa, {}, {.help = true}, {{1, 0x2E0}}},
        {"SecondAddressInAVariableReplacesTheFirst", {"ZULCOM1=/A3E0 /A2E0"}, "/?", Bus::Isa, {}, {.help = true},
         {{1, 0x2E0}}},
        {"SecondKeyBelongsToTheFirstVariable", {"ZULCOM1=/A300 ZULCOM2=/A2E0"}, "/?", Bus::Isa, {}, {.help = true},
         {{1, 0x2E0}}},
        {"AddressesStayForTheCommandLine", {"ZULCOM3=/A3E0", "ZULCOM4=/A2E0"}, "/? /3", Bus::Isa, {},
         {.firstPort = 3, .help = true}, {{3, 0x3E0}, {4, 0x2E0}}},
        {"SecondComparedEntryLeavesTheTable", {"ZULCOM2=/A3E8"}},
        {"MicroChannelOwnAddressLeavesTheTable", {"ZULCOM3=/A3220"}, "/?", Bus::MicroChannel},
        {"StandardAddressesLeaveTheTable", {"ZULCOM1=/A3F8", "ZULCOM2=/A2F8", "ZULCOM3=/A3E8"}},
        {"ThirdIrqInAVariableIsNoError", {"ZULCOM1=/I4 /I3 /I5"}},
        {"ThirdPortInAVariableIsNoError", {"ZULCOM1=/1 /2 /3"}},
        {"IrqsOfVariablesDoNotReachTheCommandLine", {"ZULCOM1=/I4", "ZULCOM2=/I3", "ZULCOM3=/I5"}},
        {"IllegalIrqEndsThePass", {"ZULCOM1=/I8"}, "/?", Bus::Isa, {}, {.error = true},
         {}, Outcome::EnvironmentError},
        {"WrongSwitchEndsThePass", {"ZULCOM1=/X"}, "/?", Bus::Isa, {}, {.error = true},
         {}, Outcome::EnvironmentError},
        {"HighestUartBaseInAVariable", {"ZULCOM2=/AFFF8"}, "/?", Bus::Isa, {}, {.help = true}, {{2, 0xFFF8}}},
        {"AddressWhoseRegistersWrapEndsThePass", {"ZULCOM2=/AFFF9"}, "/?", Bus::Isa, {}, {.error = true},
         {}, Outcome::EnvironmentError},
        {"LaterVariablesAfterAnErrorStillCount", {"ZULCOM1=/X", "ZULCOM9=1", "ZULCOM2=/A2E0"}, "/?", Bus::Isa,
         {"ZULCOM9=1", kWarning}, {.error = true}, {{2, 0x2E0}}, Outcome::EnvironmentError},
        {"MouseInAVariable", {"ZULCOM1=/M"}, "/?", Bus::Isa, {}, {.help = true, .mouse = true}},
        {"RemoveInAVariable", {"ZULCOM1=/D"}, "/?", Bus::Isa, {}, {.help = true, .remove = true}},
        {"HelpInAVariable", {"ZULCOM1=/?"}, "/I5 /I4", Bus::Isa, {},
         {.hardwareIrq = 5, .softwareIrq = 4, .help = true}},
        {"NoPortThenAddressInTheNextVariable", {"ZULCOM1=/0", "ZULCOM2=/A300"}, "/?", Bus::Isa, {2}},
        {"AddressThenNoPortInTheNextVariable", {"ZULCOM1=/A300", "ZULCOM2=/0"}, "/?", Bus::Isa, {1}, {.help = true},
         {{1, 0x300}}},
        {"VariablesInTheirOrder", {"ZULCOMA=1", "ZULCOM1=/0", "ZULCOMB=2", "ZULCOM2=/A300", "ZULCOMC=3"}, "/?",
         Bus::Isa, {"ZULCOMA=1", kWarning, "ZULCOMB=2", kWarning, 2, "ZULCOMC=3", kWarning}},
        {"Com5AddressForTheCommandLine", {"ZULCOM5=/A3E0"}, "/? /5", Bus::Isa, {}, {.firstPort = 5, .help = true},
         {{5, 0x3E0}}},
        {"CommandLineAddressMatchesAVariablesEntry", {"ZULCOM1=/A300"}, "/? /A300", Bus::Isa, {},
         {.firstPort = 1, .help = true}, {{1, 0x300}}},
        // Behind the ISA table's COM8 lies the Micro Channel table, whose COM1
        // is 3F8h: a search that ran past COM8 would find it there.
        {"Com6ComparesThreeEntries", {"ZULCOM6=/A3F8"}, "/?", Bus::Isa, {}, {.help = true}, {{6, 0x3F8}}},
        {"Com8ComparesItsOwnEntryOnly", {"ZULCOM8=/A3F8"}, "/?", Bus::Isa, {}, {.help = true}, {{8, 0x3F8}}},
        {"Com7MatchesCom8", {"ZULCOM7=/A5228"}, "/?", Bus::MicroChannel},
        {"VariableOf255BytesIsParsedWhole", {VariableOfLength(255)}, "/?", Bus::Isa, {}, {.help = true},
         {{1, 0x2E0}}},
        {"VariableOf256BytesIsCutTo255", {VariableOfLength(256)}, "/?", Bus::Isa, {}, {.help = true}, {{1, 0x2E}}},
        {"LongPathWithTheKeyDoesNotAbort", {LongPathWithKey(), "ZULCOM2=/A2E0"}, "/?", Bus::Isa, {},
         {.help = true}, {{2, 0x2E0}}},
    };
    // clang-format on
    return rows;
}

class EnvironmentPassTable : public ::testing::TestWithParam<EnvironmentRow> {};

TEST_P(EnvironmentPassTable, Environment)
{
    const EnvironmentRow& row = GetParam();
    const Frame frame = FrameOf(row.bus);
    VelotarProbe probe(MachineFor(row.bus));
    VelotarStart options;
    options.tail = row.tail;
    options.environment = row.environment;
    const ProbeRun run = probe.Run(options);
    SCOPED_TRACE("console:\n" + Printable(run.result.console) + "\n" + run.result.describe());

    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.outcome, row.outcome) << ToString(run.outcome) << "\n" << run.result.console;
    EXPECT_EQ(TextBeforeStartUpTexts(run.result.console, frame.bannerBytes), Expand(row.output, frame));
    ExpectState(run.view.state, row.expected);
    EXPECT_EQ(run.view.ActiveTable(), TableWith(row.bus, row.table));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, EnvironmentPassTable, ::testing::ValuesIn(EnvironmentRows()),
                         [](const ::testing::TestParamInfo<EnvironmentRow>& info) { return info.param.name; });
// clang-format on

std::string BlockText(const pcsim::Machine& machine, std::uint16_t segment, std::size_t bytes)
{
    const auto raw = machine.readBytes(pcsim::FarPtr{segment, 0}, bytes);
    return std::string(raw.begin(), raw.end());
}

// The block is upper-cased in place up to its closing double zero, names and
// values alike; the program path DOS keeps behind it is neither changed nor
// searched, though it holds the key.
TEST(EnvironmentBlock, UpperCasedUpToItsEndAndNothingBehindIsSearched)
{
    VelotarProbe probe;
    VelotarStart options;
    options.tail = "/?";
    options.environment = {"path=c:\\dos", "zulcom3=/a3e0"};
    options.dosPath = "c:\\zulcom9\\velotar.exe";
    const ProbeRun run = probe.Run(options);

    ExpectOrderlyEnd(run);
    const std::string expected = std::string("PATH=C:\\DOS\0ZULCOM3=/A3E0\0\0\1\0c:\\zulcom9\\velotar.exe\0", 51);
    ASSERT_NE(run.environmentSegment, 0);
    EXPECT_EQ(BlockText(probe.Machine(), run.environmentSegment, expected.size()), expected);
    EXPECT_EQ(run.result.console.find("WARNING"), std::string::npos) << run.result.console;
    EXPECT_EQ(run.view.isaTable, TableWith(Bus::Isa, {{3, 0x3E0}}));
}

// The IRQs of variables are tested and dropped: installation still needs
// both from the command line.
TEST(EnvironmentBlock, IrqsOfVariablesNeverReachTheInstaller)
{
    VelotarProbe probe;
    const ProbeRun run = probe.Run("/1", {"ZULCOM1=/I4", "ZULCOM2=/I3"});

    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.outcome, Outcome::Dispatched);
    EXPECT_NE(run.result.console.find(velotar::expected::kMissingIrqText), std::string::npos) << run.result.console;
    ExpectState(run.view.state, {.firstPort = 1});
}

// A help request ("/?") on a machine whose program gets `block`, byte for
// byte, as its environment.
ProbeRun RunHelpWithBlock(VelotarProbe& probe, const std::string& block)
{
    VelotarStart options;
    options.tail = "/?";
    options.environmentBlock = std::vector<std::uint8_t>(block.begin(), block.end());
    return probe.Run(options);
}

// A block without its closing double zero ends at the end of its memory:
// the last variable's text runs up to there and not a byte further (behind
// the block lies the program's memory control block), and nothing beyond
// it is upper-cased.
TEST(EnvironmentBlock, WithoutItsDoubleZeroEndsAtTheBlocksEnd)
{
    const std::string text("a=1\0zulcom9=abcdefghijklmnopqrst", 32);  // two whole paragraphs
    const Frame frame = FrameOf(Bus::Isa);
    VelotarProbe probe;
    const ProbeRun run = RunHelpWithBlock(probe, text);

    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.outcome, Outcome::Usage);
    EXPECT_EQ(TextBeforeStartUpTexts(run.result.console, frame.bannerBytes), "ZULCOM9=ABCDEFGHIJKLMNOPQRST" + kWarning);
    ASSERT_NE(run.environmentSegment, 0);
    EXPECT_EQ(BlockText(probe.Machine(), run.environmentSegment, 32),
              std::string("A=1\0ZULCOM9=ABCDEFGHIJKLMNOPQRST", 32));
    EXPECT_EQ(probe.Machine().readByte(pcsim::FarPtr{run.environmentSegment, 32}), 'M')
        << "the next memory control block was changed";
}

// A valid variable that fills the block to its last byte still counts.
TEST(EnvironmentBlock, WithoutItsDoubleZeroTheLastVariableCounts)
{
    const std::string text("PATH=C:\\DOS\0X=1234\0ZULCOM1=/a2e0", 32);
    VelotarProbe probe;
    const ProbeRun run = RunHelpWithBlock(probe, text);

    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.outcome, Outcome::Usage);
    EXPECT_EQ(run.view.isaTable, TableWith(Bus::Isa, {{1, 0x2E0}}));
}

// A program segment prefix whose environment segment is 0000h has no
// environment: the pass leaves segment 0 (the interrupt vectors) alone, and
// the command line still works.
TEST(EnvironmentBlock, SegmentZeroIsNoEnvironment)
{
    VelotarProbe probe;
    const auto vectorsBefore = probe.Machine().readBytes(pcsim::FarPtr{0, 0}, 0x400);
    VelotarStart options;
    options.tail = "/? /a2e0";
    options.noEnvironment = true;
    const ProbeRun run = probe.Run(options);

    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.environmentSegment, 0);
    EXPECT_EQ(run.outcome, Outcome::Usage);
    EXPECT_EQ(probe.Machine().readBytes(pcsim::FarPtr{0, 0}, 0x400), vectorsBefore);
    EXPECT_EQ(run.result.console.find("WARNING"), std::string::npos);
    EXPECT_EQ(run.view.isaTable, TableWith(Bus::Isa, {{1, 0x2E0}}));
    EXPECT_EQ(run.view.state.portAddress, 0x2E0);
}

// A variable that sets COM5's base lets the command line's /5 silence the
// port there: the installer writes that port's interrupt enable register.
TEST(EnvironmentBlock, VariableAddressReachesTheInstaller)
{
    VelotarProbe probe;
    VelotarStart options;
    options.tail = "/I5 /I4 /5";
    options.environment = {"ZULCOM5=/A3E0"};
    const ProbeRun run = probe.Run(options);

    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.result.ending, pcsim::Ending::KeepResident) << run.result.describe();
    const auto writes = probe.Machine().portLog().writesTo(0x3E1);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].value, 0u);
}

}  // namespace
}  // namespace velotar::test

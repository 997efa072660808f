// The switch parser over the command line: each row is one command tail on a
// fresh machine, observed through what the program then does (usage, the
// command-line error, the dispatch, the conflict messages) and through the
// switchState and port table it leaves in memory.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_state.h"
#include "velotar_probe.h"

namespace velotar::test {
namespace {

struct SwitchRow {
    std::string name;
    std::string tail;
    Bus bus = Bus::Isa;
    ExpectedState expected{};
    TableChanges table{};
    std::vector<int> conflicts{};
};

std::ostream& operator<<(std::ostream& out, const SwitchRow& row)
{
    return out << row.name << " \"" << row.tail << "\"";
}

const std::vector<SwitchRow>& SwitchRows()
{
    // clang-format off
    static const std::vector<SwitchRow> rows = {
        {"EmptyTailIsHelp", "", Bus::Isa, {.help = true}},
        {"BlanksOnlySetNothing", "   ", Bus::Isa, {}},
        {"SlashAtTheEndIsNoError", "/I5 /", Bus::Isa, {.hardwareIrq = 5}},
        {"BlankAfterSlashIsTheLetter", "/ I5", Bus::Isa, {.error = true}},
        {"SecondSlashIsTheLetter", "//I5", Bus::Isa, {.error = true}},
        {"LowerCaseSwitch", "/i5", Bus::Isa, {.hardwareIrq = 5}},
        {"OneBlankBeforeDigits", "/I 5", Bus::Isa, {.hardwareIrq = 5}},
        {"TwoBlanksBeforeDigits", "/I  5", Bus::Isa, {.error = true}},
        {"ControlByteBeforeDigits", "/I\t5", Bus::Isa, {.error = true}},
        {"LeadingZero", "/I05", Bus::Isa, {.hardwareIrq = 5}},
        {"FiveDigits", "/I00005", Bus::Isa, {.error = true}},
        {"LetterAfterDigitsSkipped", "/I5X", Bus::Isa, {.hardwareIrq = 5}},
        {"IrqSwitchAtTheEnd", "/I", Bus::Isa, {.error = true}},
        {"NoBlanksBetweenSwitches", "/I5/I4/1", Bus::Isa, {.hardwareIrq = 5, .softwareIrq = 4, .firstPort = 1}},
        {"OneControllerAcceptsIrq2", "/I2 /I7", Bus::OneController, {.hardwareIrq = 2, .softwareIrq = 7}},
        {"OneControllerRefusesIrq8", "/I8", Bus::OneController, {.error = true}},
        {"TwoControllersRefuseIrq2", "/I2", Bus::Isa, {.error = true}},
        {"TwoControllersRefuseIrq8", "/I8", Bus::Isa, {.error = true}},
        {"TwoControllersRefuseIrq13", "/I13", Bus::Isa, {.error = true}},
        {"TwoControllersRefuseIrq16", "/I16", Bus::Isa, {.error = true}},
        {"TwoControllersRefuseIrq1", "/I1", Bus::Isa, {.error = true}},
        {"TwoControllersAcceptIrq9And15", "/I9 /I15", Bus::Isa, {.hardwareIrq = 9, .softwareIrq = 15}},
        {"ThirdIrqIsAnError", "/I5 /I4 /I3", Bus::Isa, {.hardwareIrq = 5, .softwareIrq = 4, .error = true}},
        {"ThirdPortIsAnError", "/1 /2 /3", Bus::Isa, {.firstPort = 1, .secondPort = 2, .error = true}},
        {"NoPortThenPort", "/0 /1", Bus::Isa, {.firstPort = 0x55, .secondPort = 1}},
        {"PortThenNoPort", "/1 /0", Bus::Isa, {.firstPort = 0x55}},
        {"TwoPortsThenNoPort", "/1 /2 /0", Bus::Isa, {.firstPort = 0x55, .secondPort = 2}},
        {"NoPortThenAddressIgnored", "/0 /A3E8", Bus::Isa, {.firstPort = 0x55}, {}, {2}},
        {"NoPortThenBadAddressIsNoError", "/0 /AXYZ", Bus::Isa, {.firstPort = 0x55}, {}, {2}},
        {"AddressThenNoPortIgnored", "/A300 /0", Bus::Isa, {.portAddress = 0x300}, {{1, 0x300}}, {1}},
        {"KnownAddressThenNoPort", "/A3F8 /0", Bus::Isa, {.firstPort = 0x55}},
        {"AddressOfCom2WorksAsPort2", "/A2F8", Bus::Isa, {.firstPort = 2}},
        {"MicroChannelAddressWorksAsPort3", "/A3220", Bus::MicroChannel, {.firstPort = 3}},
        {"IsaStoresMicroChannelAddressAsCom1", "/A3220", Bus::Isa, {.portAddress = 0x3220}, {{1, 0x3220}}},
        {"MatchingAddressIsAThirdPort", "/1 /2 /A3E8", Bus::Isa, {.firstPort = 1, .secondPort = 2, .error = true}},
        {"UnknownAddressAfterTwoPorts", "/1 /2 /A300", Bus::Isa,
         {.firstPort = 1, .secondPort = 2, .portAddress = 0x300}, {{1, 0x300}}},
        {"UnknownAddressKeepsFirstPort", "/2 /A300", Bus::Isa, {.firstPort = 2, .portAddress = 0x300}, {{1, 0x300}}},
        {"SecondUnknownAddressReplacesFirst", "/A300 /A310", Bus::Isa, {.portAddress = 0x310}, {{1, 0x310}}},
        {"SameAddressTwiceMatchesCom1", "/A300 /A300", Bus::Isa, {.firstPort = 1}, {{1, 0x300}}},
        {"BlankBeforeAddress", "/A 3E8", Bus::Isa, {.firstPort = 3}},
        {"LowerCaseAddress", "/a3e8", Bus::Isa, {.firstPort = 3}},
        {"FourHexDigitsAtMost", "/AFFF8", Bus::Isa, {.portAddress = 0xFFF8}, {{1, 0xFFF8}}},
        {"RegistersPastFFFFhRefused", "/AFFF9", Bus::Isa, {.error = true}},
        {"HighestAddressRefused", "/AFFFF", Bus::Isa, {.error = true}},
        {"FiveHexDigits", "/A12345", Bus::Isa, {.error = true}},
        {"AddressSwitchAtTheEnd", "/A", Bus::Isa, {.error = true}},
        {"LetterL", "/L", Bus::Isa, {.error = true}},
        {"Digit9", "/9", Bus::Isa, {.error = true}},
        {"RemoveIgnoresWhatFollows", "/DX", Bus::Isa, {.remove = true}},
        {"Mouse", "/M", Bus::Isa, {.mouse = true}},
        {"Help", "/?", Bus::Isa, {.help = true}},
        {"ErrorHidesHelp", "/? /L", Bus::Isa, {.error = true, .help = true}},
        {"ParsingGoesOnAfterAnError", "/X /I5 /M", Bus::Isa, {.hardwareIrq = 5, .error = true, .mouse = true}},
        {"ParsingGoesOnAfterAConflict", "/0 /A300 /I5 /1", Bus::Isa, {.hardwareIrq = 5, .firstPort = 0x55, .secondPort = 1},
         {}, {2}},
    };
    // clang-format on
    return rows;
}

class SwitchParserTable : public ::testing::TestWithParam<SwitchRow> {};

TEST_P(SwitchParserTable, CommandLine)
{
    const SwitchRow& row = GetParam();
    VelotarProbe probe(MachineFor(row.bus));
    VelotarStart options;
    options.tail = row.tail;
    options.exactTail = true;
    const ProbeRun run = probe.Run(options);
    SCOPED_TRACE("console:\n" + Printable(run.result.console) + "\n" + run.result.describe());

    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.outcome, CommandLineOutcome(row.expected)) << ToString(run.outcome) << "\n" << run.result.console;
    ExpectState(run.view.state, row.expected);
    EXPECT_EQ(run.view.ActiveTable(), TableWith(row.bus, row.table));
    // The inactive table is never touched.
    if (row.bus == Bus::MicroChannel) {
        EXPECT_EQ(run.view.isaTable, kIsaTable);
    } else {
        EXPECT_EQ(run.view.microChannelTable, kMicroChannelTable);
    }
    EXPECT_EQ(ConflictMessagesIn(run.result.console), row.conflicts);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SwitchParserTable, ::testing::ValuesIn(SwitchRows()),
                         [](const ::testing::TestParamInfo<SwitchRow>& info) { return info.param.name; });
// clang-format on

// A conflict message is shown through the prompt and waits for its own key:
// the program does not go on before the key is pressed.
TEST(ConflictMessage, WaitsForAKeyBeforeParsingOn)
{
    VelotarProbe probe;
    VelotarStart options;
    options.tail = " /0 /A3E8 /?";
    options.exactTail = true;
    const ProbeRun run = probe.Run(options, 0);

    EXPECT_EQ(run.result.ending, pcsim::Ending::WaitingForKey) << run.result.describe();
    const std::string& console = run.result.console;
    const std::size_t message = console.find(kAddressIgnoredMessage);
    ASSERT_NE(message, std::string::npos) << console;
    EXPECT_EQ(console.find("Velotar makes additional"), std::string::npos) << "the usage text came before the key";
}

}  // namespace
}  // namespace velotar::test

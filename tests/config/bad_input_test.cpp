// Bad input never crashes, hangs or writes outside the program's memory:
// overlong, binary and control-character command tails and environments
// each end the run in an orderly way with pcsim's write guard silent.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_state.h"
#include "velotar_probe.h"

namespace velotar::test {
namespace {

std::string Repeated(const std::string& piece, std::size_t bytes)
{
    std::string text;
    while (text.size() + piece.size() <= bytes) {
        text += piece;
    }
    return text;
}

std::string Bytes(int first, int last)
{
    std::string text;
    for (int byte = first; byte <= last; ++byte) {
        text += static_cast<char>(byte);
    }
    return text;
}

struct BadInputRow {
    std::string name;
    std::string tail;
    std::vector<std::string> environment{};
};

std::ostream& operator<<(std::ostream& out, const BadInputRow& row)
{
    return out << row.name;
}

std::vector<BadInputRow> BadInputRows()
{
    return {
        {"TailOfSlashes", std::string(126, '/')},
        {"TailOfAddressSwitchesWithoutValues", Repeated("/A", 126)},
        {"TailOfConflicts", Repeated("/0/A3F8/A", 126)},
        {"TailOfLongNumbers", Repeated("/I99999999", 126)},
        {"TailOfEveryPrintableByte", Bytes(0x20, 0x7E) + Bytes(0x21, 0x3F)},
        {"TailOfHighBytes", Bytes(0x80, 0xFD)},
        {"TailOfControlBytes", std::string("\x01/I\x02\x1B/A\x7F\x08/M\x0A/\x0D/I\x09", 17) + Bytes(1, 0x1F)},
        {"TailEndingInSlash", Repeated(" ", 125) + "/"},
        {"EnvironmentOfBinaryValues", "/?", {"ZULCOM1=" + Bytes(1, 0xFF), "X=" + Bytes(0x80, 0xFF)}},
        {"EnvironmentOfManyVariables", "/?", std::vector<std::string>(300, "ZULCOM1=/A2E0 /I5 /3 /1 /2")},
        {"EnvironmentOfOneHugeVariable", "/?", {"ZULCOM1=" + Repeated("/A", 30000)}},
        {"EnvironmentOfKeysWithoutDigits", "/?", {Repeated("ZULCOM", 6000)}},
        {"EnvironmentOfControlBytes", "/?", {Bytes(1, 0x1F) + "ZULCOM3=/A" + Bytes(1, 0x1F), "ZULCOM\x01=1"}},
    };
}

class BadInputTable : public ::testing::TestWithParam<BadInputRow> {};

TEST_P(BadInputTable, EndsInOrderWithoutStrayWrites)
{
    const BadInputRow& row = GetParam();
    VelotarProbe probe;
    VelotarStart options;
    options.tail = row.tail;
    options.exactTail = true;
    options.environment = row.environment;
    options.budget = 200'000'000;
    const ProbeRun run = probe.Run(options, 64);

    ExpectOrderlyEnd(run);
    EXPECT_GT(probe.Machine().keysNotYetPressed(), 0u) << "ran out of keys: a prompt too many";
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTable, ::testing::ValuesIn(BadInputRows()),
                         [](const ::testing::TestParamInfo<BadInputRow>& info) { return info.param.name; });

// A zero byte ends the switch text: what stands behind it is never parsed.
TEST(BadInput, ZeroByteEndsTheTail)
{
    VelotarProbe probe;
    VelotarStart options;
    options.tail = std::string(" /M\0/D /L", 9);
    options.exactTail = true;
    const ProbeRun run = probe.Run(options);

    ExpectOrderlyEnd(run);
    ExpectState(run.view.state, {.mouse = true});
}

// A length byte above 127 claims more than the command-tail field holds: the
// tail is read as its 127 bytes, whose switches all count.
class OverlongLengthByte : public ::testing::TestWithParam<int> {};

TEST_P(OverlongLengthByte, ReadsTheWholeFieldAndNoMore)
{
    VelotarProbe probe;
    VelotarStart options;
    options.tail = std::string(120, ' ') + "/M /I9";
    options.exactTail = true;
    options.tailLengthByte = static_cast<std::uint8_t>(GetParam());
    const ProbeRun run = probe.Run(options);

    ExpectOrderlyEnd(run);
    ExpectState(run.view.state, {.hardwareIrq = 9, .mouse = true});
}

INSTANTIATE_TEST_SUITE_P(LengthBytes, OverlongLengthByte, ::testing::Values(127, 128, 200, 255));

}  // namespace
}  // namespace velotar::test

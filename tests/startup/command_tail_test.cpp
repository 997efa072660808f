// The command tail as StartUp hands it to the parser: at most the 127 bytes
// the program segment prefix holds, whatever its length byte says.
#include <gtest/gtest.h>

#include "startup/startup_run.h"

namespace startup_test {
namespace {

struct TailCase {
    const char* name;
    std::uint8_t lengthByte;
    std::string text;  // stored from PSP:0081h on, no carriage return added
    const std::string* message;
};

void PrintTo(const TailCase& c, std::ostream* out)
{
    *out << c.name;
}

class TailLengthByte : public testing::TestWithParam<TailCase> {};

// Behind PSP:00FFh lies the image, which begins with "Velotar ": a parser
// that read past the prefix would take the "V" after a "/" at 00FFh as a
// wrong switch.
TEST_P(TailLengthByte, ReadsAtMost127Bytes)
{
    const TailCase& c = GetParam();
    ASSERT_LE(c.text.size(), 127u);
    pcsim::Machine machine;
    const auto outcome = Start(machine,
                               {.keys = {pcsim::keys::Enter}, .atEntry = [&](pcsim::Machine& m, std::uint16_t psp) {
                                    m.writeByte({psp, 0x80}, c.lengthByte);
                                    m.writeBytes({psp, 0x81}, {c.text.begin(), c.text.end()});
                                }});
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.result.console, ErrorExitConsole(*c.message));
    const auto image = machine.readBytes({static_cast<std::uint16_t>(outcome.result.psp + 0x10), 0}, 1);
    ASSERT_EQ(image.at(0), 'V');
}

INSTANTIATE_TEST_SUITE_P(Cases, TailLengthByte,
                         testing::Values(
                             // 126 blanks and a "/" in the last byte: no letter follows inside
                             // the 127 bytes, so no switch at all and no IRQ pair.
                             TailCase{"LengthFFhSlashInLastByte", 0xFF, std::string(126, ' ') + "/", &kMissingIrqText},
                             TailCase{"Length80hSlashInLastByte", 0x80, std::string(126, ' ') + "/", &kMissingIrqText},
                             // The last two of the 127 bytes are still read.
                             TailCase{"LengthFFhHelpAtTheEnd", 0xFF, std::string(125, ' ') + "/?", &kUsageText},
                             TailCase{"Length7FhHelpAtTheEnd", 0x7F, std::string(125, ' ') + "/?", &kUsageText},
                             // A length byte shorter than the text: what lies behind is not read.
                             TailCase{"LengthCutsOffAWrongSwitch", 0x03, " /? /X", &kUsageText}),
                         [](const testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace startup_test

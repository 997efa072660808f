// What a start writes to standard output, byte for byte: the screen clear,
// the banner box, the notice line, and the usage screen with its prompt.
#include <gtest/gtest.h>

#include "resident/resident_block.h"
#include "startup/startup_run.h"
#include "harness/velotar_image.h"

namespace startup_test {
namespace {

TEST(NoticeText, FillsTheNoticeLengthEndingInABlankWithoutLineEnds)
{
    const std::string notice = NoticeText();
    ASSERT_EQ(notice.size(), kNoticeLength);
    EXPECT_EQ(notice.back(), ' ');
    EXPECT_EQ(notice.find_first_of("\r\n"), std::string::npos);
}

// The banner's two texts carry their lengths behind them as u16 words.
TEST(BannerTexts, AreStoredWithTheirLengths)
{
    const velotar::test::VelotarImage exe(VelotarExe());
    const std::vector<std::uint8_t> image = exe.Image();
    const std::string bytes(image.begin(), image.end());
    for (const std::string text : {"Velotar (tm)", "    Version 1.1"}) {
        const std::size_t at = bytes.find(text + static_cast<char>(text.size()) + '\0');
        EXPECT_NE(at, std::string::npos) << "no \"" << text << "\" followed by its length";
    }
}

// No switches: usage, prompt, one key, exit code 0; all output through
// handle 1, so a redirected file holds exactly these bytes.
TEST(ConsoleOutput, EmptyTailShowsBannerUsageAndPromptByteForByte)
{
    pcsim::Machine machine;
    const auto outcome = StartWithKey(machine, "");
    ExpectExit(outcome, 0);
    EXPECT_EQ(outcome.keysLeft, 0u);

    const std::string& console = outcome.result.console;
    ASSERT_EQ(console, ErrorExitConsole(kUsageText));

    // The same bytes, piece by piece, as the screen is drawn.
    ASSERT_GE(console.size(), 26u + 183 + 84);
    EXPECT_EQ(console.substr(0, 26), std::string(26, '\n'));
    const std::string box = console.substr(26, 183);
    for (int line = 0; line < 3; ++line) {
        const std::string text = box.substr(line * 61, 61);
        EXPECT_EQ(text.substr(0, 20), std::string(20, ' ')) << "line " << line;
        EXPECT_EQ(text.substr(59), "\r\n") << "line " << line;
    }
    EXPECT_EQ(box.substr(20, 1), "\xC9");
    EXPECT_EQ(box.substr(58, 1), "\xBB");
    EXPECT_EQ(box.substr(61 + 20, 6), "\xBA     ");
    EXPECT_EQ(box.substr(61 + 53, 6), "     \xBA");
    EXPECT_EQ(box.substr(122 + 20, 1), "\xC8");
    EXPECT_EQ(box.substr(122 + 58, 1), "\xBC");
    EXPECT_EQ(console.substr(26 + 183, 84), NoticeLine());
}

// Each piece is one write to handle 1 with its exact count: the line feeds,
// the box, the notice line, then PressAnyKey's message, line end, prompt, CR
// and blanks.
TEST(ConsoleOutput, EachPieceIsOneWriteToStandardOutput)
{
    pcsim::Machine machine;
    const pcsim::HandlerWatch& dos = machine.watchVector(0x21);
    const auto outcome = StartWithKey(machine, "/?");
    ExpectExit(outcome, 0);

    std::vector<std::uint16_t> counts;
    for (const pcsim::HandlerCall& call : dos.calls) {
        if (call.entry.ah() == 0x40) {
            EXPECT_EQ(call.entry.bx(), 1) << "a write to another handle";
            counts.push_back(call.entry.cx());
        }
        EXPECT_NE(call.entry.ah(), 0x09) << "PrintString is for the fatal messages only";
    }
    EXPECT_EQ(counts, (std::vector<std::uint16_t>{26, 183, 84, 758, 2, 29, 1, 29}));
}

// The notice under the banner and the resident signature are one text.
TEST(ConsoleOutput, NoticeLineMatchesTheResidentSignature)
{
    pcsim::Machine machine;
    const auto outcome = StartWithKey(machine, "/?");
    ExpectExit(outcome, 0);
    const auto signature = machine.readBytes(ProgramSymbol(outcome.result.psp, "residentBlock"), kSignatureLength);
    EXPECT_EQ(std::string(signature.begin(), signature.end()), "Velotar " + NoticeText());
    EXPECT_EQ(outcome.result.console.substr(26 + 183 + 2, kNoticeLength), NoticeText());
}

}  // namespace
}  // namespace startup_test

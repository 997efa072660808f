// docs/VELOTAR.TXT, the manual that goes into the DOS archive: plain code
// page 437 text that TYPE VELOTAR.TXT | MORE shows well, a description of
// every switch and errorlevel of both programs, taken from the programs' own
// tables, and the memory each program needs as the build lays it out (also
// in the README).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "companion/companion.h"
#include "companion/switches.h"
#include "control/fatal_message.h"
#include "support/build_outputs.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& Manual()
{
    static const std::string text = ReadFile(MANUAL_TEXT);
    return text;
}

// The lines without their CR LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    return lines;
}

// The lines of the part that opens with the heading "<number>. <title>".
std::vector<std::string> Part(const std::string& heading)
{
    const std::vector<std::string> lines = Lines(Manual());
    std::vector<std::string> part;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool isHeading = i + 1 < lines.size() && !lines[i].empty() && lines[i + 1].find("---") == 0;
        if (isHeading) {
            inside = lines[i] == heading;
        } else if (inside) {
            part.push_back(lines[i]);
        }
    }
    return part;
}

// True when one of the lines lists the errorlevel: "  <level>  <meaning>".
bool ListsLevel(const std::vector<std::string>& lines, unsigned level)
{
    const std::string entry = "  " + std::to_string(level) + "  ";
    for (const std::string& line : lines) {
        if (line.rfind(entry, 0) == 0 && line.size() > entry.size()) {
            return true;
        }
    }
    return false;
}

TEST(Manual, PlainCodePage437WithDosLineEnds)
{
    const std::string& text = Manual();
    ASSERT_FALSE(text.empty());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line has no CR LF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a CR without LF at byte " << i;
        } else if (c == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "an LF without CR at byte " << i;
        } else {
            // Printable ASCII: code page 437's lower half, and never part of
            // a UTF-8 sequence.
            EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << i << " is " << unsigned(c);
        }
    }
    const std::vector<std::string> lines = Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 79u) << "line " << i + 1 << ": " << lines[i];
    }
}

TEST(Manual, DescribesEverySwitchOfVelotar)
{
    std::ifstream list(VELOTAR_SWITCHES);
    ASSERT_TRUE(list) << VELOTAR_SWITCHES;
    const std::vector<std::string> part = Part("4. VELOTAR: installing and removing");
    std::string body;
    for (const std::string& line : part) {
        body += line + "\n";
    }
    unsigned switches = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ++switches;
        EXPECT_NE(body.find(line), std::string::npos) << line << " is not described";
    }
    EXPECT_GT(switches, 0u) << "the list of switches is empty";
}

TEST(Manual, DescribesEverySwitchOfVeloctl)
{
    const std::vector<std::string> part = Part("5. VELOCTL: seeing and steering the installed copy");
    std::string body;
    for (const std::string& line : part) {
        body += line + "\n";
    }
    for (const Switch& s : kSwitches) {
        const std::string name(s.text.bytes, s.text.length);
        EXPECT_NE(body.find("VELOCTL " + name), std::string::npos) << name << " is not described";
    }
}

// VELOTAR: 0 for every ending with a text or a report, FatalExit's
// code for the conditions found in the system; VELOCTL: its own levels.
// Neither has a level 4 any more: no processor is refused.
TEST(Manual, ListsEveryErrorlevel)
{
    const std::vector<std::string> velotar = Part("4. VELOTAR: installing and removing");
    EXPECT_TRUE(ListsLevel(velotar, 0));
    for (unsigned level : {kFatalAlreadyInstalled, kFatalNoIdentifier, kFatalNotInstalled}) {
        EXPECT_TRUE(ListsLevel(velotar, level)) << "VELOTAR's exit code " << level;
    }
    const std::vector<std::string> veloctl = Part("5. VELOCTL: seeing and steering the installed copy");
    for (unsigned level : {kLevelActive, kLevelSuspended, kLevelNotInstalled, kLevelWrongCommandLine}) {
        EXPECT_TRUE(ListsLevel(veloctl, level)) << "VELOCTL's errorlevel " << level;
    }
    EXPECT_FALSE(ListsLevel(velotar, 4));
    EXPECT_FALSE(ListsLevel(veloctl, 4));
}

// The text with every run of blanks and line ends as one blank, so that a
// phrase is found wherever the lines wrap.
std::string Flowing(const std::string& text)
{
    std::string flowing;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\r' || c == '\n';
        if (!blank) {
            flowing += c;
        } else if (!flowing.empty() && flowing.back() != ' ') {
            flowing += ' ';
        }
    }
    return flowing;
}

// What DOS gives a program of ours, in whole KB: the PSP, then the image,
// .bss and stack up to the top of the stack (the header asks for no more).
unsigned NeededKilobytes(const velotar::test::VelotarMap& map)
{
    return (0x100 + map.At("__stack_top") + 1023) / 1024;
}

TEST(Manual, GivesTheMemoryEachProgramNeeds)
{
    const std::string velotar = std::to_string(NeededKilobytes(velotar::test::Map())) + " KB";
    const std::string veloctl = std::to_string(NeededKilobytes(velotar::test::VeloctlMap())) + " KB";
    const std::string manual = Flowing(Manual());
    const std::string readme = Flowing(ReadFile(README_TEXT));
    for (const std::string& phrase : {velotar + " of free memory to start", "upper memory block of " + velotar,
                                      "needs " + veloctl + " of free memory while it runs"}) {
        EXPECT_NE(manual.find(phrase), std::string::npos) << "the manual does not say: " << phrase;
    }
    for (const std::string& phrase : {"It needs " + velotar + " to start", "block as small as " + velotar,
                                      "it needs " + veloctl + " of free memory while it runs"}) {
        EXPECT_NE(readme.find(phrase), std::string::npos) << "the README does not say: " << phrase;
    }
}

}  // namespace

// docs/VELOTAR.TXT, the manual that goes into the DOS archive: plain code
// page 437 text that TYPE VELOTAR.TXT | MORE shows well, a description of
// every switch and errorlevel of both programs, taken from the programs' own
// tables, the memory each program needs as the build lays it out (also in
// the README), the surprises a new user meets, and the version, licence and
// history, the version taken from the project's (VELOTAR_VERSION). And
// CHANGES.md, the history, with that version first.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "companion/companion.h"
#include "companion/switches.h"
#include "control/fatal_message.h"
#include "dos_text.h"
#include "harness/build_outputs.h"

namespace {

using velotar::test::DosLines;
using velotar::test::DosTextFaults;
using velotar::test::ReadFile;

const std::string& Manual()
{
    static const std::string text = ReadFile(MANUAL_TEXT);
    return text;
}

// The lines of the part that opens with the heading "<number>. <title>".
std::vector<std::string> Part(const std::string& heading)
{
    const std::vector<std::string> lines = DosLines(Manual());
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

// The part's lines joined into one text, each line's leading blanks cut,
// so that a phrase may run across a line break.
std::string PartText(const std::string& heading)
{
    std::string text;
    for (const std::string& line : Part(heading)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos) {
            text += line.substr(start) + " ";
        }
    }
    return text;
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
    ASSERT_FALSE(Manual().empty());
    for (const std::string& fault : DosTextFaults(Manual(), 79)) {
        ADD_FAILURE() << fault;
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
        // "<letters> <name>": the name is the line's last word.
        const std::string name = line.substr(line.find_last_of(' ') + 1);
        ++switches;
        EXPECT_NE(body.find(name), std::string::npos) << name << " is not described";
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

// The behaviours a new user trips over, each with the words that show the
// "Good to know" part names it.
struct Surprise {
    const char* name;
    std::vector<std::string> phrases;
};

std::ostream& operator<<(std::ostream& out, const Surprise& surprise)
{
    return out << surprise.name;
}

class GoodToKnow : public ::testing::TestWithParam<Surprise> {};

TEST_P(GoodToKnow, NamesTheSurprise)
{
    const std::string text = PartText("10. Good to know");
    ASSERT_FALSE(text.empty()) << "no part \"10. Good to know\"";
    for (const std::string& phrase : GetParam().phrases) {
        EXPECT_NE(text.find(phrase), std::string::npos) << "\"" << phrase << "\" is not in the part";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Surprises, GoodToKnow, ::testing::Values(
    Surprise{"ScreenScrolledAndKeysDiscarded", {"26 line feeds", "discards every key"}},
    Surprise{"ConflictMessagesBeepAndWait", {"/0 together with /Aaaa", "beeps", "waits for a key",
                                             "goes on installing"}},
    Surprise{"OnlyOneSerialPort", {"Only one serial port is ever silenced", "A second port switch is accepted and ignored",
                                   "a third one is a wrong command line"}},
    Surprise{"ZulcomNameFound", {"MYZULCOM2=/A2E0 counts as ZULCOM2", "in any case"}},
    Surprise{"ZulcomStandardAddress", {"standard address of COMn", "changes nothing", "becomes COMn's address"}},
    Surprise{"ZulcomIrq", {"A right /I in a variable has no effect", "stops the program"}},
    Surprise{"ZulcomRemoveAndHelp", {"/D and /? in a variable act as on the command line", "SET ZULCOM1=/D"}},
    Surprise{"ZulcomWithoutDigit", {"A ZULCOM not followed by 1 to 8",
                                    " - WARNING: ignored. Invalid environment variable."}},
    Surprise{"RemoveAnywhere", {"/D anywhere makes the run a removal", "Only /? (the usage text) and a wrong "
                                                                       "command line come first"}},
    Surprise{"ComWithoutAddress", {"A COM number without a known address silences nothing", "no message"}},
    Surprise{"InterruptMeansIrq", {"\"interrupt 5\" in the installation text means IRQ 5", "not the INT number"}},
    Surprise{"WhatOffLeaves", {"What VELOCTL /OFF leaves in place", "stays silenced", "stays closed",
                               "mask stays as it is"}}),
    [](const ::testing::TestParamInfo<Surprise>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Manual, NamesItsVersionLicenceAndHistory)
{
    const std::string text = PartText("11. Version, licence and history");
    EXPECT_NE(text.find("version " VELOTAR_VERSION "."), std::string::npos) << text;
    EXPECT_NE(text.find("MIT licence"), std::string::npos) << text;
    EXPECT_NE(text.find("LICENSE.TXT"), std::string::npos) << text;
    EXPECT_NE(text.find("CHANGES.TXT"), std::string::npos) << text;
}

// What only a developer needs stays out: the manual names no script of the
// source tree.
TEST(Manual, NamesNoDeveloperScript)
{
    EXPECT_EQ(Manual().find("scripts/"), std::string::npos);
}

// CHANGES.md: the newest version first, and that is the project's.
TEST(History, BeginsWithTheProjectsVersion)
{
    const std::string history = ReadFile(CHANGES_TEXT);
    const std::size_t heading = history.find("\n## ");
    ASSERT_NE(heading, std::string::npos) << "no version heading";
    EXPECT_EQ(history.substr(heading + 4, std::string(VELOTAR_VERSION).size() + 1), VELOTAR_VERSION " ");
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

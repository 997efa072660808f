// BLASTER under /IRQ: each of A, I, D and H decoded or named as missing or
// malformed, junk named, and the Velotar pair a game that offers only IRQ 5
// or 7 needs. /SB without a card: no answer, and nothing left changed.
#include <gtest/gtest.h>

#include "companion/veloctl_run.h"

namespace velotar::companion {
namespace {

using pcsim::Ending;
using pcsim::Machine;

// What /IRQ writes after its table when BLASTER is set.
std::string BlasterPart(const std::string& console)
{
    const std::size_t at = console.find("\r\nBLASTER=");
    return at == std::string::npos ? std::string() : console.substr(at);
}

TEST(Blaster, DecodingAndAdvice)
{
    struct BlasterCase {
        const char* value;
        std::string expected;
    };
    const BlasterCase cases[] = {
        {"A220 I10 D1 H5 T6",
         "\r\nBLASTER=A220 I10 D1 H5 T6\r\n"
         "  A220  the card's ports at 220h\r\n"
         "  I10   its interrupt on IRQ 10\r\n"
         "  D1    8-bit DMA channel 1\r\n"
         "  H5    16-bit DMA channel 5\r\n"
         "BLASTER claims the card raises IRQ 10; VELOCTL /SB asks the card to confirm it.\r\n"
         "A game that offers only IRQ 5 or 7 can use the card through VELOTAR /I10 /I5\r\n"
         "when the game is told IRQ 5, in its own set-up or with\r\n"
         "SET BLASTER=A220 I5 D1 H5 T6 for that game.\r\n"},
        {"A240 I7 D3",
         "\r\nBLASTER=A240 I7 D3\r\n"
         "  A240  the card's ports at 240h\r\n"
         "  I7    its interrupt on IRQ 7\r\n"
         "  D3    8-bit DMA channel 3\r\n"
         "  no H value\r\n"
         "BLASTER claims the card raises IRQ 7; VELOCTL /SB asks the card to confirm it.\r\n"
         "A game that offers IRQ 7 can use the card as it is; one that offers only IRQ 5\r\n"
         "can use it through VELOTAR /I7 /I5\r\n"
         "when the game is told IRQ 5, in its own set-up or with\r\n"
         "SET BLASTER=A240 I5 D3 for that game.\r\n"},
        {"A220 D1 H5",
         "\r\nBLASTER=A220 D1 H5\r\n"
         "  A220  the card's ports at 220h\r\n"
         "  no I value\r\n"
         "  D1    8-bit DMA channel 1\r\n"
         "  H5    16-bit DMA channel 5\r\n"
         "Without a well-formed I value there is no advice for Velotar.\r\n"},
        {"A220 I99 D1 H5",
         "\r\nBLASTER=A220 I99 D1 H5\r\n"
         "  A220  the card's ports at 220h\r\n"
         "  I99   malformed: I takes an IRQ from 0 to 15\r\n"
         "  D1    8-bit DMA channel 1\r\n"
         "  H5    16-bit DMA channel 5\r\n"
         "Without a well-formed I value there is no advice for Velotar.\r\n"},
        {"A2G0 I1O D8 H",
         "\r\nBLASTER=A2G0 I1O D8 H\r\n"
         "  A2G0  malformed: A takes the port in hexadecimal\r\n"
         "  I1O   malformed: I takes an IRQ from 0 to 15\r\n"
         "  D8    malformed: D takes a DMA channel from 0 to 7\r\n"
         "  H     malformed: H takes a DMA channel from 0 to 7\r\n"
         "Without a well-formed I value there is no advice for Velotar.\r\n"},
        {"junk!",
         "\r\nBLASTER=junk!\r\n"
         "  no A value\r\n"
         "  no I value\r\n"
         "  no D value\r\n"
         "  no H value\r\n"
         "  junk! malformed: not a BLASTER setting\r\n"
         "Without a well-formed I value there is no advice for Velotar.\r\n"},
        {"A220 I13 D1 XYZ",
         "\r\nBLASTER=A220 I13 D1 XYZ\r\n"
         "  A220  the card's ports at 220h\r\n"
         "  I13   its interrupt on IRQ 13\r\n"
         "  D1    8-bit DMA channel 1\r\n"
         "  no H value\r\n"
         "  XYZ   malformed: not a BLASTER setting\r\n"
         "BLASTER claims the card raises IRQ 13; VELOCTL /SB asks the card to confirm it.\r\n"
         "Velotar cannot take IRQ 13 from the card on this machine.\r\n"},
    };
    for (const BlasterCase& c : cases) {
        SCOPED_TRACE(c.value);
        Machine m;
        const test::VelotarOutcome run = RunVeloctl(m, "/IRQ", {std::string("BLASTER=") + c.value});
        ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
        EXPECT_EQ(run.result.exitCode, 2);
        EXPECT_EQ(BlasterPart(run.result.console), c.expected);
        EXPECT_TRUE(run.violations.empty()) << run.violationReport;
    }
}

TEST(Blaster, NoVariableNoPart)
{
    Machine m;
    const test::VelotarOutcome run = RunVeloctl(m, "/IRQ", {"BLASTERX=A220 I5"});
    EXPECT_EQ(BlasterPart(run.result.console), "");
    EXPECT_EQ(run.result.console.find("BLASTER"), std::string::npos);
}

// No card answers the reset: every base is tried (BLASTER's first), each
// left with its status port read, and the masks were never touched.
TEST(Blaster, ProbeWithoutACard)
{
    Machine m;
    const std::uint16_t masks = m.pic().maskWord();
    const std::uint64_t from = m.instructions();
    const test::VelotarOutcome run = RunVeloctl(m, "/SB", {"BLASTER=A260 I5 D1"});
    ASSERT_EQ(run.result.ending, Ending::Exit) << run.result.describe();
    EXPECT_EQ(run.result.console, "No Sound Blaster answered at 260h, 220h or 240h.\r\n");
    EXPECT_EQ(run.result.exitCode, 2);
    EXPECT_TRUE(run.violations.empty()) << run.violationReport;
    EXPECT_EQ(m.pic().maskWord(), masks);
    std::vector<std::uint16_t> resets;
    for (const pcsim::PortAccess& a : m.portLog().since(from)) {
        if (a.isOut && (a.port & 0xF) == 0x6 && a.port >= 0x220 && a.port <= 0x26F) {
            resets.push_back(a.port);
        }
        EXPECT_FALSE(a.isOut && (a.port == 0x21 || a.port == 0xA1) && a.at.segment == run.result.psp + 0x10);
    }
    EXPECT_EQ(resets, (std::vector<std::uint16_t>{0x266, 0x266, 0x226, 0x226, 0x246, 0x246}));
    EXPECT_FALSE(m.portLog().readsFrom(0x26E).empty());
    EXPECT_FALSE(m.portLog().readsFrom(0x22E).empty());
    EXPECT_FALSE(m.portLog().readsFrom(0x24E).empty());
}

}  // namespace
}  // namespace velotar::companion

// VELOCTL.EXE on DOSBox beside a copy of Velotar on IRQ 10 -> 5: the status
// before, during and after, /OFF keeping the card's interrupts from the
// IRQ 5 program and /ON giving them back, /IRQ naming Velotar on line 10,
// and /SB finding the card's line and base by asking the card.
#include "scenario_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velotar::dosbox {
namespace {

using ::testing::HasSubstr;

const std::string kNotInstalled = "Velotar is not installed.\r\n";
const std::string kActive =
    "Velotar is installed (multiplex identifier C0h), active.\r\n"
    "IRQ 10 (the device) is redirected to IRQ 5 (the software).\r\n";
const std::string kSuspended =
    "Velotar is installed (multiplex identifier C0h), suspended.\r\n"
    "IRQ 10 (the device) goes to its previous handler, not to IRQ 5 (the software).\r\n";

// The lines under the pair, the PSP's four digits left out.
const std::string kDetailsBeforePsp =
    "Serial port silenced: none.\r\n"
    "Mouse driver's interface: open.\r\n"
    "Memory: PSP ";
const std::string kDetailsAfterPsp = "h, 784 bytes.\r\n";

void ExpectStatus(const std::string& output, const std::string& state)
{
    const std::size_t pspDigits = 4;
    ASSERT_EQ(output.size(), state.size() + kDetailsBeforePsp.size() + pspDigits + kDetailsAfterPsp.size()) << output;
    EXPECT_EQ(output.substr(0, state.size() + kDetailsBeforePsp.size()), state + kDetailsBeforePsp);
    EXPECT_EQ(output.substr(output.size() - kDetailsAfterPsp.size()), kDetailsAfterPsp);
}

constexpr int kInterrupts = 4;

TEST(Companion, StatusSteeringAndTheIrqTable)
{
    Machine machine;
    machine.soundBlasterIrq = 10;
    const std::string listen = "SBLISTEN 5 " + std::to_string(kInterrupts);
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Captured("VELOCTL"),           // 0
                          Captured("VELOTAR /I10 /I5"),  // 1
                          Captured("VELOCTL"),           // 2
                          Captured(listen),              // 3
                          Plain("PROBE T2"),             // 4: the follower masks 10 with 5 again
                          Captured("VELOCTL /OFF"),      // 5
                          Captured(listen),              // 6
                          Captured("VELOCTL /ON"),       // 7
                          Captured(listen),              // 8
                          Captured("VELOCTL /IRQ"),      // 9
                          Plain("PROBE T2"),             // 10
                          Captured("VELOCTL /Q /OFF"),   // 11
                          Captured("VELOCTL /Q"),        // 12
                          Captured("VELOCTL /Q /ON"),    // 13
                          Captured("VELOCTL /NO"),       // 14
                          Captured("VELOTAR /D"),        // 15
                          Captured("VELOCTL")});         // 16

    EXPECT_EQ(result[0].output, kNotInstalled);
    EXPECT_EQ(result[0].errorlevel, 2);
    EXPECT_EQ(result[1].errorlevel, 0);
    ExpectStatus(result[2].output, kActive);
    EXPECT_EQ(result[2].errorlevel, 0);
    EXPECT_EQ(result[3].output, ListenerReport(5, kInterrupts, kInterrupts)) << result.Describe();

    ExpectStatus(result[5].output, kSuspended);
    EXPECT_EQ(result[5].errorlevel, 1);
    EXPECT_EQ(result[6].output, ListenerReport(5, 0, kInterrupts)) << result.Describe();
    ExpectStatus(result[7].output, kActive);
    EXPECT_EQ(result[7].errorlevel, 0);
    EXPECT_EQ(result[8].output, ListenerReport(5, kInterrupts, kInterrupts)) << result.Describe();

    const std::vector<std::string> table = Lines(result[9].output);
    ASSERT_GE(table.size(), 19u) << result[9].output;
    EXPECT_EQ(table[0], "IRQ  Vector  Handler    Mask    In service  Owner");
    EXPECT_THAT(table[12], ::testing::StartsWith(" 10  72h     "));
    EXPECT_THAT(table[12], ::testing::EndsWith("  VELOTAR"));
    EXPECT_EQ(table[13], std::string(44, ' ') + "redirected to IRQ 5 by Velotar");
    // DOSBox has no PCI BIOS: no trigger column, and the free lines under
    // the table leave out the copy's pair.
    EXPECT_THAT(result[9].output, HasSubstr("\r\n\r\nLines that look free for a redirection: IRQ "));
    EXPECT_THAT(result[9].output, ::testing::Not(HasSubstr("PCI ")));
    EXPECT_THAT(result[9].output, HasSubstr("\r\nBLASTER=A220 I10 D1 H5 T6\r\n"));
    EXPECT_EQ(result[9].errorlevel, 0);

    for (std::size_t quiet : {11u, 12u, 13u}) {
        EXPECT_EQ(result[quiet].output, "") << result[quiet].command;
    }
    EXPECT_EQ(result[11].errorlevel, 1);
    EXPECT_EQ(result[12].errorlevel, 1);
    EXPECT_EQ(result[13].errorlevel, 0);
    EXPECT_EQ(result[14].output, "VELOCTL: /NO is not a switch of VELOCTL (VELOCTL /? lists them).\r\n");
    EXPECT_EQ(result[14].errorlevel, 3);

    EXPECT_EQ(result[15].output, StartOutput() + kRemovedText) << result.Describe();
    EXPECT_EQ(result[16].output, kNotInstalled);
    EXPECT_EQ(result[16].errorlevel, 2);
}

// /COM asks DOSBox's own UARTs: each on its usual line or on the one its
// serialN= line gives, every register and mask as before afterwards.
TEST(Companion, SerialProbeFindsEachPortsLine)
{
    Machine machine;
    machine.serialPorts = {{1, 4}, {2, 3}, {3, 5}, {4, 11}};
    const std::string registers = "PROBE I3F9 I3FB I3FC I2F9 I2FB I2FC I3E9 I3EB I3EC I2E9 I2EB I2EC";
    const std::string masks = "PROBE B2 B3 B4 B5 B7 B9 B10 B11 B12 B14 B15";
    RUN_SCENARIO_OR_FAIL(
        result, machine,
        {Captured(registers), Captured(masks), Captured("VELOCTL /COM"), Captured(registers), Captured(masks)});
    EXPECT_EQ(result[2].output,
              "COM1 (3F8h) raises IRQ 4.\r\n  VELOTAR /1 silences it when a device must borrow IRQ 4.\r\n"
              "COM2 (2F8h) raises IRQ 3.\r\n  VELOTAR /2 silences it when a device must borrow IRQ 3.\r\n"
              "COM3 (3E8h) raises IRQ 5.\r\n  VELOTAR /3 silences it when a device must borrow IRQ 5.\r\n"
              "COM4 (2E8h) raises IRQ 11.\r\n  VELOTAR /4 silences it when a device must borrow IRQ 11.\r\n")
        << result.Describe();
    EXPECT_EQ(result[2].errorlevel, 2);
    EXPECT_EQ(result[3].output, result[0].output) << result.Describe();
    EXPECT_EQ(result[4].output, result[1].output) << result.Describe();
}

struct CardCase {
    int irq;       // sblaster irq=
    int wrongIrq;  // what the misleading BLASTER says
    std::string advice;
};

void PrintTo(const CardCase& c, std::ostream* out)
{
    *out << "irq=" << c.irq;
}

// The line the advice tells the game: 7 for a card on 5, else 5.
std::string GameIrq(int cardIrq)
{
    return cardIrq == 5 ? "7" : "5";
}

class CardProbe : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardProbe, FindsTheCardsLineWithoutAndDespiteBlaster)
{
    const CardCase c = GetParam();
    const std::string irq = std::to_string(c.irq);
    const std::string wrong = std::to_string(c.wrongIrq);
    Machine machine;
    machine.soundBlasterIrq = c.irq;
    const std::string masks = "PROBE B2 B3 B5 B7 B9 B10 B11";
    RUN_SCENARIO_OR_FAIL(result, machine,
                         {Captured(masks), Plain("SET BLASTER="), Captured("VELOCTL /SB"),
                          Plain("SET BLASTER=A220 I" + wrong + " D1 H5 T6"), Captured("VELOCTL /SB"), Captured(masks),
                          Plain("SET BLASTER=A240 I" + irq + " D1 H5 T6"), Captured("VELOCTL /SB")});

    const std::string found = "The Sound Blaster at 220h raises IRQ " + irq + ".\r\n";
    EXPECT_EQ(result[2].output, found + c.advice + ", in its own set-up.\r\n") << result.Describe();
    EXPECT_EQ(result[2].errorlevel, 2);
    EXPECT_EQ(result[4].output, found + "BLASTER names IRQ " + wrong + ", which is not the card's line.\r\n" +
                                    c.advice + ", in its own set-up or with\r\n" + "SET BLASTER=A220 I" +
                                    GameIrq(c.irq) + " D1 H5 T6 for that game.\r\n")
        << result.Describe();
    // Every mask as it was.
    EXPECT_EQ(result[5].output, result[0].output);
    // BLASTER's wrong base is named, and the advice gives the card's own.
    EXPECT_EQ(result[7].output, found + "BLASTER names port 240h, which is not the card's base.\r\n" + c.advice +
                                    ", in its own set-up or with\r\n" + "SET BLASTER=A220 I" + GameIrq(c.irq) +
                                    " D1 H5 T6 for that game.\r\n")
        << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CardProbe,
    ::testing::Values(CardCase{10, 7,
                               "A game that offers only IRQ 5 or 7 can use the card through VELOTAR /I10 /I5\r\n"
                               "when the game is told IRQ 5"},
                      CardCase{5, 7,
                               "A game that offers IRQ 5 can use the card as it is; one that offers only IRQ 7\r\n"
                               "can use it through VELOTAR /I5 /I7\r\n"
                               "when the game is told IRQ 7"},
                      CardCase{11, 7,
                               "A game that offers only IRQ 5 or 7 can use the card through VELOTAR /I11 /I5\r\n"
                               "when the game is told IRQ 5"},
                      CardCase{7, 5,
                               "A game that offers IRQ 7 can use the card as it is; one that offers only IRQ 5\r\n"
                               "can use it through VELOTAR /I7 /I5\r\n"
                               "when the game is told IRQ 5"}),
    [](const auto& info) { return "Irq" + std::to_string(info.param.irq); });

}  // namespace
}  // namespace velotar::dosbox

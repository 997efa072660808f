// WriteDecimalIrq as the program has it: the real VELOTAR.EXE with its entry
// replaced by a few instructions that call the routine once and exit, so
// every IRQ number can be tried, also those the switch parser never lets
// through to the installation report (0, 1, 2, 8, 13).
#include <gtest/gtest.h>

#include "startup/startup_run.h"
#include "harness/velotar_image.h"

namespace startup_test {
namespace {

void Put(std::vector<std::uint8_t>& file, std::size_t& at, std::initializer_list<std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes) {
        file.at(at++) = byte;
    }
}

// VELOTAR.EXE whose entry sets DS = ES = SS's segment as the translated code
// expects, calls WriteDecimalIrq(irq) the way translated callers do (the
// argument in r12, which is DX; a near call) and exits with code 0.
std::vector<std::uint8_t> CallingImage(std::uint8_t irq)
{
    const velotar::test::VelotarImage exe(VelotarExe());
    std::vector<std::uint8_t> file = exe.File();
    const std::size_t headerBytes = exe.Header().headerParagraphs * 16u;
    const std::uint32_t entry = exe.Header().initialIp;
    const std::uint32_t routine = Map().At("WriteDecimalIrq(unsigned char)");

    std::size_t at = headerBytes + entry;
    Put(file, at, {0x8C, 0xC8, 0x8E, 0xD8, 0x8E, 0xC0});  // mov ax, cs; mov ds, ax; mov es, ax
    Put(file, at, {0xBA, irq, 0x00});                     // mov dx, irq
    const std::uint32_t next = static_cast<std::uint32_t>(at - headerBytes) + 3;
    const std::uint32_t rel = routine - next;
    Put(file, at, {0xE8, static_cast<std::uint8_t>(rel), static_cast<std::uint8_t>(rel >> 8)});  // call near
    Put(file, at, {0xB8, 0x00, 0x4C, 0xCD, 0x21});  // mov ax, 4C00h; int 21h
    return file;
}

// 0-9 one digit, 10-15 "1" and one digit; one one-byte write per digit.
TEST(WriteDecimalIrq, WritesEachNumberInDecimalOneDigitPerWrite)
{
    for (unsigned irq = 0; irq <= 15; ++irq) {
        SCOPED_TRACE("IRQ " + std::to_string(irq));
        pcsim::Machine machine;
        const pcsim::HandlerWatch& dos = machine.watchVector(0x21);
        const velotar::test::VelotarOutcome outcome = Start(machine,
                                                            {.image = CallingImage(static_cast<std::uint8_t>(irq))});
        ExpectExit(outcome, 0);
        EXPECT_EQ(outcome.result.console, std::to_string(irq));

        std::size_t oneByteWrites = 0;
        for (const pcsim::HandlerCall& call : dos.calls) {
            if (call.entry.ah() == 0x40) {
                EXPECT_EQ(call.entry.bx(), 1);
                EXPECT_EQ(call.entry.cx(), 1);
                ++oneByteWrites;
            }
        }
        EXPECT_EQ(oneByteWrites, irq < 10 ? 1u : 2u);
    }
}

}  // namespace
}  // namespace startup_test

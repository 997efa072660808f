// Port decoding: each port goes to the device that claimed it first, a port
// nobody claims reads FFh and loses what is written, and a word access is
// two byte accesses that may reach two devices, or one device and nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pcsim/machine.h"

namespace pcsim {
namespace {

struct WordCase {
    const char* name;
    MachineConfig config;
    uint16_t port;
    std::optional<uint16_t> written;  // OUT DX,AX before the IN
    uint16_t read;                    // IN AX,DX
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

// A .COM program: [OUT DX,AX;] IN AX,DX; the word to 0000:04F0; exit.
std::vector<uint8_t> wordAccess(uint16_t port, std::optional<uint16_t> written) {
    uint16_t value = written.value_or(0);
    // clang-format off
    return {0xBA, uint8_t(port), uint8_t(port >> 8),    // mov dx, port
            0xB8, uint8_t(value), uint8_t(value >> 8),  // mov ax, value
            uint8_t(written ? 0xEF : 0x90),             // out dx, ax / nop
            0xED,                                       // in ax, dx
            0x31, 0xDB, 0x8E, 0xDB,                     // xor bx, bx; mov ds, bx
            0xA3, 0xF0, 0x04,                           // mov [04F0h], ax
            0xB8, 0x00, 0x4C, 0xCD, 0x21};              // mov ax, 4C00h; int 21h
    // clang-format on
}

MachineConfig atWithMask(uint8_t primary) {
    MachineConfig c;
    c.powerOnMasks.primary = primary;
    return c;
}

MachineConfig uartAt(uint16_t base, uint8_t primaryMask) {
    MachineConfig c = atWithMask(primaryMask);
    c.uarts = {UartConfig{base, {}}};
    return c;
}

class WordAccess : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordAccess, ReachesTheDevicesOfBothPorts) {
    const WordCase& c = GetParam();
    Machine m(c.config);
    RunOptions o;
    o.program = "WORD.COM";
    o.image = wordAccess(c.port, c.written);
    ASSERT_EQ(m.run(o).ending, Ending::Exit);
    EXPECT_EQ(m.readWord({0x0000, 0x04F0}), c.read);
}

INSTANTIATE_TEST_SUITE_P(
    Bus, WordAccess,
    ::testing::Values(
        // IRR (nothing requested) and IMR of the primary.
        WordCase{"OneDeviceBothPorts", atWithMask(0x5A), 0x20, std::nullopt, 0x5A00},
        // 5Fh is nobody's; 60h the keyboard controller's, holding no key.
        WordCase{"NobodyThenADevice", atWithMask(0x00), 0x5F, std::nullopt, 0x00FF},
        // A UART put at 20h gets 22h-27h only: 21h stays the primary's IMR,
        // 22h is the UART's IIR (nothing pending).
        WordCase{"FirstClaimKeepsThePort", uartAt(0x20, 0xA5), 0x21, std::nullopt, 0x01A5},
        // SCR keeps the low byte; 400h, nobody's, loses the high one.
        WordCase{"WriteSplitsIntoBytes", uartAt(0x3F8, 0x00), 0x3FF, 0xAB55, 0xFF55},
        // The XT's NMI mask latch answers no read at A0h or A1h.
        WordCase{"WriteOnlyLatch", xtMachine(), 0xA0, 0x0080, 0xFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

// Both bytes of a word written to the latch's range reach the latch, the
// high one last.
TEST(Bus, WordWriteToTheXtLatchLeavesItsHighByte) {
    Machine m(xtMachine());
    RunOptions o;
    o.program = "WORD.COM";
    o.image = wordAccess(0xA0, 0x0080);
    ASSERT_EQ(m.run(o).ending, Ending::Exit);
    EXPECT_EQ(m.nmiMask(), std::optional<uint8_t>(0x00));
}

}  // namespace
}  // namespace pcsim

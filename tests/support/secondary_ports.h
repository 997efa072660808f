// The resident handlers' four instructions on the secondary controller's
// mask port A1h: as the build makes them, and as an installation on a
// machine with one interrupt controller leaves them (there ports A0h-BFh
// belong to another device, and the copy must not touch them).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace velotar::test {

struct SecondaryPortSite {
    const char* symbol;                         // the global label of the instruction
    std::array<std::uint8_t, 2> built;          // in the image
    std::array<std::uint8_t, 2> oneController;  // in a copy installed on a PC or XT
};

inline constexpr std::uint8_t kInAlImm8 = 0xE4;
inline constexpr std::uint8_t kOutImm8Al = 0xE6;
inline constexpr std::uint8_t kMovAlImm8 = 0xB0;
inline constexpr std::uint8_t kNop = 0x90;

inline constexpr std::array<SecondaryPortSite, 4> kSecondaryPortSites{{
    {"SecondaryMaskReadBefore", {kInAlImm8, 0xA1}, {kMovAlImm8, 0xFF}},
    {"SecondaryMaskReadAfter", {kInAlImm8, 0xA1}, {kMovAlImm8, 0xFF}},
    {"SecondaryMaskReadOnTick", {kInAlImm8, 0xA1}, {kMovAlImm8, 0xFF}},
    {"SecondaryMaskWrite", {kOutImm8Al, 0xA1}, {kNop, kNop}},
}};

// How many interrupt controllers the copy was installed with.
enum class Controllers {
    One,
    Two
};

// `bytes` from the start of the image (the resident block at offset 0) with
// the four sites as an installation with `controllers` leaves them:
// unchanged with two, rewritten with one. Sites beyond `bytes` are left out.
std::vector<std::uint8_t> AsInstalled(std::vector<std::uint8_t> bytes, Controllers controllers);

}  // namespace velotar::test

// The job file table DOS keeps in a program's PSP (offset 18h): one byte
// per handle, the system file table entry the handle leads to.
#pragma once

#include <array>
#include <cstdint>

#include "pcsim/machine.h"

namespace pcsim {

// The system file table entries a job file table (PSP:0018h, 20 handles)
// points at: the three every program inherits, and one each for a standard
// output redirected to NUL or to a file.  FFh marks a closed handle.
namespace sft {
inline constexpr uint8_t aux = 0;
inline constexpr uint8_t con = 1;
inline constexpr uint8_t prn = 2;
inline constexpr uint8_t nul = 3;
inline constexpr uint8_t file = 4;
inline constexpr uint8_t closed = 0xFF;
inline constexpr uint8_t handles = 20;
inline constexpr uint16_t tableOffset = 0x18;  // in the PSP
}  // namespace sft

// A job file table as DOS gives it to a program: handles 0-2 on CON, 3 on
// AUX, 4 on PRN, the rest closed; standard output where `out` leads.
std::array<uint8_t, sft::handles> jobFileTable(StandardOutput out = StandardOutput::Console);

}  // namespace pcsim

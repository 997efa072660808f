// Where pcsim keeps its own things in the address space.
#pragma once

#include <cstdint>

#include "pcsim/types.h"

namespace pcsim::layout {

inline constexpr uint16_t romSegment = 0xF000;        // BIOS and DOS entry points
inline constexpr uint16_t scaffoldSegment = 0xD000;   // routines, hooks, multiplex programs
inline constexpr uint16_t shellPsp = 0x0100;          // the PSP of the "shell" that idles
inline constexpr uint16_t firstMcb = 0x0200;          // start of the DOS arena
inline constexpr uint16_t arenaTop = 0xA000;          // 640 KiB
inline constexpr FarPtr configTable{0xF000, 0xE6F5};  // int 15h C0h table

}  // namespace pcsim::layout

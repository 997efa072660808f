// What the build made for the tests: VELOTAR.EXE and VELOCTL.EXE, their
// linker maps, and the notice text the program carries (resident/notice.txt). The paths are
// compiled into the test support alone; suites ask for them here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "pcsim/interrupt_trace.h"
#include "pcsim/types.h"
#include "harness/velotar_map.h"

namespace velotar::test {

// The built program.
const std::filesystem::path& VelotarExe();

// The companion program.
const std::filesystem::path& VeloctlExe();

// The linker map written beside VELOTAR.EXE, read once.
const VelotarMap& Map();

// The linker map written beside VELOCTL.EXE, read once.
const VelotarMap& VeloctlMap();

// The offset of a symbol in the program's segment; throws std::out_of_range
// when the map does not name it.
std::uint16_t SymbolOffset(const std::string& name);

// A far pointer to a symbol of the program whose PSP is `psp`: its image
// starts at PSP+10h, in the segment all of the program shares.
inline std::uint16_t ImageSegment(std::uint16_t psp)
{
    return static_cast<std::uint16_t>(psp + 0x10);
}
pcsim::FarPtr ProgramSymbol(std::uint16_t psp, const std::string& name);

// A trace configuration that names Velotar's resident handlers
// (RedirectHandler, MaskFollower, MultiplexService) from the linker map, for
// pcsim::Machine::startTrace.
pcsim::TraceConfig VelotarTrace();

// resident/notice.txt, the one copy of the notice.
const std::string& NoticeText();

}  // namespace velotar::test

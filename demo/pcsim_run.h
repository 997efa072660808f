// The scenario in pcsim, for a machine where DOSBox cannot start: a scripted
// routine on IRQ 5's vector stands in for SBLISTEN, and pcsim raises IRQ 10.
#pragma once

#include <filesystem>
#include <string>

#include "scenario.h"

namespace velotar::demo {

// `why` tells why DOSBox did not run; the report opens with it. Each step's
// console bytes are also written into `workDir`.
Report RunInPcsim(const std::filesystem::path& workDir, const std::string& why);

}  // namespace velotar::demo

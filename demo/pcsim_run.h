// The scenario in pcsim, for a machine where DOSBox cannot start: a scripted
// routine on IRQ 5's vector stands in for SBLISTEN, and pcsim raises IRQ 10.
#pragma once

#include <filesystem>
#include <string>

#include "scenario.h"

namespace velotar::demo {

// The run in pcsim: its report, and the trace of its interrupts from the
// installation to the removal, as a waveform (VCD, for GTKWave) and a
// timeline (SVG) in the work folder.
struct PcsimRun {
    Report report;
    std::filesystem::path waveform;
    std::filesystem::path timeline;
};

// `why` tells why DOSBox did not run; the report opens with it. Each step's
// console bytes are also written into `workDir`.
PcsimRun RunInPcsim(const std::filesystem::path& workDir, const std::string& why);

// Where the trace files are, a line each.
std::string TraceFilesText(const PcsimRun& run);

}  // namespace velotar::demo

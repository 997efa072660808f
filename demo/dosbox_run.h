// The scenario in DOSBox: its Sound Blaster 16 on IRQ 10, SBLISTEN (a
// fixture of the DOSBox tests) listening on IRQ 5 and making the card
// interrupt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "scenario.h"

namespace velotar::demo {

// The report of a run that went to its end; otherwise nothing, and `why`
// says what stopped it.
std::optional<Report> RunInDosbox(const std::filesystem::path& workDir, std::string& why);

}  // namespace velotar::demo

// The traced scenario: software on IRQ 5 (the primary controller) with its
// routine on INT 0Dh, VELOTAR /I10 /I5 installed, and a trace that names
// Velotar's handlers from the linker map (test::VelotarTrace).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pcsim/machine.h"
#include "support/build_outputs.h"
#include "support/velotar_start.h"

namespace velotar::trace {

// The machine with the software's routine and Velotar installed; false
// when the installation did not end as it should.
inline bool Install(pcsim::Machine& machine)
{
    machine.installRoutine(0x0D, pcsim::RoutineScript().eoiPrimary());
    return test::StartVelotar(machine, {.tail = "/I10 /I5"}).result.ending == pcsim::Ending::KeepResident;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The exit status of a shell command.
inline int Shell(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::filesystem::path TempFile(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("velotar_trace_" + std::to_string(getpid()) + "_" + name);
}

}  // namespace velotar::trace

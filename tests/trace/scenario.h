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
#include "harness/build_outputs.h"
#include "harness/velotar_start.h"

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

// A shell command's exit status and what it wrote (standard output and
// error together).
struct ShellRun {
    int status = -1;
    std::string output;
};

inline ShellRun Shell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::filesystem::path TempFile(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("velotar_trace_" + std::to_string(getpid()) + "_" + name);
}

}  // namespace velotar::trace

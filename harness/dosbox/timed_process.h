// Runs a program with a hard time limit: when the limit runs out, the whole
// process is killed with SIGKILL (DOSBox ignores SIGTERM).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace velotar::dosbox {

struct TimedProcessResult {
    bool started = false;  // the program could be executed
    bool killed = false;   // the limit ran out
    int exitStatus = -1;   // its exit status when it ended by itself
};

// Runs `program` with `arguments` in `workDir`, its environment the current
// one plus `extraEnvironment` ("NAME=value"), standard input from /dev/null
// and standard output and error into `logFile`.
TimedProcessResult RunTimed(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& extraEnvironment, const std::filesystem::path& workDir,
                            const std::filesystem::path& logFile, std::chrono::milliseconds limit);

}  // namespace velotar::dosbox

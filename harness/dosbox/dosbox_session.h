// One headless DOSBox run: a machine description and a list of DOS commands
// become a configuration file and an autoexec; DOSBox runs them under a hard
// time limit; each command's redirected output and errorlevel come back.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velotar::dosbox {

// A UART of DOSBox's "dummy" kind on COMn with the given IRQ line.
struct SerialPort {
    int number;  // 1-4
    int irq;
};

struct Machine {
    int soundBlasterIrq = 7;              // 3, 5, 7, 9, 10, 11 or 12
    std::vector<SerialPort> serialPorts;  // every other COM port is disabled
    std::string machineType = "svga_s3";  // DOSBox's [dosbox] machine=
    bool upperMemory = true;              // [dos] umb=: DOSBox's 63 KB upper memory block (with ems=true)
};

// One line of the autoexec. A captured step runs with its standard output
// redirected to a file of its own and is followed by an errorlevel ladder;
// a plain step (SET, a resident loader whose output does not matter) runs
// as written.
struct Step {
    std::string command;
    bool captured = true;
};

inline Step Captured(std::string command)
{
    return {std::move(command), true};
}
inline Step Plain(std::string command)
{
    return {std::move(command), false};
}

struct StepResult {
    std::string command;
    bool captured = false;
    bool ran = false;     // its output file exists
    std::string output;   // the bytes the command wrote to standard output
    int errorlevel = -1;  // 0-4; 4 stands for "4 or more"; -1 when not captured
};

struct SessionResult {
    bool started = false;   // DOSBox could be executed at all
    bool finished = false;  // the autoexec reached its last line before the limit
    bool killed = false;    // the time limit ran out and DOSBox was killed
    std::vector<StepResult> steps;
    std::string dosboxLog;  // DOSBox's own stdout and stderr
    std::filesystem::path workDir;

    // The captured step with the given index among all steps.
    const StepResult& operator[](std::size_t index) const { return steps.at(index); }
    // Everything that helps to see why a scenario failed.
    std::string Describe() const;
};

// Where DOSBox and the DOS programs are. Every file in `programs` is copied
// into the drive C: of each run under its own file name.
struct Toolbox {
    std::filesystem::path dosbox;
    std::vector<std::filesystem::path> programs;
    std::filesystem::path runsDir;  // each session gets runsDir/<name>/
};

class DosboxSession {
public:
    DosboxSession(Toolbox toolbox, std::string name, Machine machine);

    // Writes the configuration, runs DOSBox and collects the results.
    // The autoexec mounts the run's directory as C:, makes it current, runs
    // the steps in order and exits.
    SessionResult Execute(const std::vector<Step>& steps, std::chrono::seconds limit = std::chrono::seconds(40)) const;

    // The configuration file text (for the record and tests).
    std::string Configuration() const;
    // The batch file that the autoexec calls: the steps, each captured one
    // with its redirection and errorlevel ladder, then the done marker.
    std::string StepsBatch(const std::vector<Step>& steps) const;

private:
    std::filesystem::path WorkDir() const { return toolbox_.runsDir / name_; }

    Toolbox toolbox_;
    std::string name_;
    Machine machine_;
};

}  // namespace velotar::dosbox

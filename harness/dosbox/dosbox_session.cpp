#include "dosbox_session.h"

#include "timed_process.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace velotar::dosbox {

namespace {

namespace fs = std::filesystem;

// The errorlevel ladder tests these levels; the highest one met is the
// result, so 4 stands for "4 or more".
constexpr int kLadderTop = 4;

std::string StepTag(std::size_t index)
{
    std::ostringstream tag;
    tag << 'S' << std::setw(2) << std::setfill('0') << index;
    return tag.str();
}

// Marker directory made by the ladder when step `index` left errorlevel >= level.
std::string LevelMarker(std::size_t index, int level)
{
    return StepTag(index) + "_E" + std::to_string(level);
}

constexpr const char* kDoneMarker = "DONE";

// The steps run from a batch file: DOSBox's autoexec holds only a few
// hundred lines, a batch file any number.
constexpr const char* kStepsBatch = "STEPS.BAT";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// DOSBox writes host names in upper case; look the name up without regard to case.
bool ExistsIgnoringCase(const fs::path& dir, const std::string& name, fs::path* found = nullptr)
{
    auto lower = [](std::string s) {
        for (char& c : s) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return s;
    };
    const std::string wanted = lower(name);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (lower(entry.path().filename().string()) == wanted) {
            if (found != nullptr) {
                *found = entry.path();
            }
            return true;
        }
    }
    return false;
}

std::string SerialLine(const Machine& machine, int number)
{
    for (const SerialPort& port : machine.serialPorts) {
        if (port.number == number) {
            return "serial" + std::to_string(number) + "=dummy irq:" + std::to_string(port.irq);
        }
    }
    return "serial" + std::to_string(number) + "=disabled";
}

}  // namespace

std::string SessionResult::Describe() const
{
    std::ostringstream text;
    text << "DOSBox run in " << workDir << (started ? "" : " (DOSBox did not start)")
         << (killed ? " (killed at the time limit)" : "") << (finished ? "" : " (autoexec did not finish)") << "\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const StepResult& step = steps[i];
        text << "  step " << i << ": " << step.command;
        if (step.captured) {
            text << "  [errorlevel " << step.errorlevel << (step.ran ? "" : ", no output file") << "]\n";
            std::string shown;
            char previous = 0;
            for (char c : step.output) {
                if (c == '\r') {
                    shown += "\\r";
                } else if (c == '\n') {
                    // Only a full CR LF starts a new line of the listing.
                    shown += previous == '\r' ? "\\n\n      " : "\\n";
                } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                    shown += hex;
                } else {
                    shown += c;
                }
                previous = c;
            }
            text << "      " << shown << "\n";
        } else {
            text << "\n";
        }
    }
    return text.str();
}

DosboxSession::DosboxSession(Toolbox toolbox, std::string name, Machine machine)
    : toolbox_(std::move(toolbox)), name_(std::move(name)), machine_(std::move(machine))
{
}

std::string DosboxSession::Configuration() const
{
    std::ostringstream conf;
    conf << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
         << "[dosbox]\nmachine=" << machine_.machineType << "\nmemsize=16\n"
         << "[render]\nframeskip=0\naspect=false\nscaler=none\n"
         << "[cpu]\ncore=normal\ncputype=auto\ncycles=fixed 5000\n"
         << "[mixer]\nnosound=true\n"
         << "[midi]\nmpu401=none\nmididevice=none\n"
         << "[sblaster]\nsbtype=sb16\nsbbase=220\nirq=" << machine_.soundBlasterIrq
         << "\ndma=1\nhdma=5\nsbmixer=true\noplmode=none\n"
         << "[gus]\ngus=false\n"
         << "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         << "[joystick]\njoysticktype=none\n"
         << "[serial]\n";
    for (int n = 1; n <= 4; ++n) {
        conf << SerialLine(machine_, n) << "\n";
    }
    conf << "[dos]\nxms=true\nems=true\numb=" << (machine_.upperMemory ? "true" : "false") << "\nkeyboardlayout=none\n"
         << "[ipx]\nipx=false\n"
         << "[autoexec]\n"
         << "mount c \"" << WorkDir().string() << "\"\n"
         << "c:\n"
         << "CALL " << kStepsBatch << "\n"
         << "exit\n";
    return conf.str();
}

std::string DosboxSession::StepsBatch(const std::vector<Step>& steps) const
{
    std::ostringstream batch;
    batch << "@ECHO OFF\r\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (!step.captured) {
            batch << step.command << "\r\n";
            continue;
        }
        batch << step.command << " > " << StepTag(i) << ".OUT\r\n";
        // No redirection on these lines: DOSBox applies it before the test.
        for (int level = 1; level <= kLadderTop; ++level) {
            batch << "IF ERRORLEVEL " << level << " MD " << LevelMarker(i, level) << "\r\n";
        }
    }
    batch << "MD " << kDoneMarker << "\r\n";
    return batch.str();
}

SessionResult DosboxSession::Execute(const std::vector<Step>& steps, std::chrono::seconds limit) const
{
    SessionResult result;
    result.workDir = WorkDir();

    fs::remove_all(result.workDir);
    fs::create_directories(result.workDir / "home");
    for (const fs::path& program : toolbox_.programs) {
        fs::copy_file(program, result.workDir / program.filename(), fs::copy_options::overwrite_existing);
    }
    const fs::path confPath = result.workDir / "dosbox.conf";
    {
        std::ofstream conf(confPath, std::ios::binary);
        conf << Configuration();
    }
    {
        std::ofstream batch(result.workDir / kStepsBatch, std::ios::binary);
        batch << StepsBatch(steps);
    }

    const fs::path logPath = result.workDir / "dosbox.log";
    const TimedProcessResult run = RunTimed(
        toolbox_.dosbox, {"-conf", confPath.string(), "-exit"},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + (result.workDir / "home").string()},
        result.workDir, logPath, std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    result.started = run.started;
    result.killed = run.killed;
    result.dosboxLog = ReadFile(logPath);
    result.finished = result.started && !result.killed && ExistsIgnoringCase(result.workDir, kDoneMarker);

    for (std::size_t i = 0; i < steps.size(); ++i) {
        StepResult step;
        step.command = steps[i].command;
        step.captured = steps[i].captured;
        if (step.captured) {
            fs::path output;
            step.ran = ExistsIgnoringCase(result.workDir, StepTag(i) + ".OUT", &output);
            if (step.ran) {
                step.output = ReadFile(output);
            }
            step.errorlevel = 0;
            for (int level = 1; level <= kLadderTop; ++level) {
                if (ExistsIgnoringCase(result.workDir, LevelMarker(i, level))) {
                    step.errorlevel = level;
                }
            }
        }
        result.steps.push_back(std::move(step));
    }
    return result;
}

}  // namespace velotar::dosbox

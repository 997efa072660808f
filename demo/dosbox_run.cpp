#include "dosbox_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "dosbox_session.h"
#include "harness/build_outputs.h"
#include "timed_process.h"

namespace velotar::demo {

namespace {

namespace fs = std::filesystem;

// The DOSBox command: $DOSBOX, or dosbox; looked up on PATH unless it names
// a file.
std::string DosboxCommand()
{
    const char* chosen = std::getenv("DOSBOX");
    return chosen != nullptr && *chosen != '\0' ? chosen : "dosbox";
}

std::optional<fs::path> FindProgram(const std::string& command)
{
    if (command.find('/') != std::string::npos) {
        return access(command.c_str(), X_OK) == 0 ? std::optional<fs::path>(command) : std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / command;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// "0.74-3" from "DOSBox version 0.74-3, copyright ...".
std::string DosboxVersion(const fs::path& dosbox, const fs::path& workDir)
{
    const fs::path log = workDir / "version.log";
    dosbox::RunTimed(dosbox, {"-version"}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, workDir, log,
                     std::chrono::seconds(10));
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch match;
    static const std::regex version(R"(DOSBox version ([^,\s]*))");
    return std::regex_search(text, match, version) ? match[1].str() : "";
}

std::vector<fs::path> Programs()
{
    std::vector<fs::path> programs;
    std::stringstream list(DEMO_DOS_PROGRAMS);
    std::string item;
    while (std::getline(list, item, ',')) {
        programs.emplace_back(item);
    }
    programs.push_back(test::VelotarExe());
    return programs;
}

std::string ListenCommand()
{
    return "SBLISTEN " + std::to_string(kSoftwareIrq) + " " + std::to_string(kInterrupts);
}

}  // namespace

std::optional<Report> RunInDosbox(const fs::path& workDir, std::string& why)
{
    const std::string command = DosboxCommand();
    const std::optional<fs::path> dosbox = FindProgram(command);
    if (!dosbox) {
        why = "DOSBox (" + command + ") is not installed here";
        return std::nullopt;
    }

    // KEYFEED answers the prompts. PROBE T2 waits two timer ticks before the
    // removal, so that the copy's mask follower has masked the device line
    // again after SBLISTEN masked its own.
    std::vector<dosbox::Step> steps = {dosbox::Plain("KEYFEED")};
    std::vector<std::size_t> shown;
    for (const Step& step : kSteps) {
        if (step.kind == Step::Kind::Velotar && std::string(step.text) == "/D") {
            steps.push_back(dosbox::Plain("PROBE T2"));
        }
        shown.push_back(steps.size());
        steps.push_back(dosbox::Captured(step.kind == Step::Kind::Listen ? ListenCommand() : VelotarHeading(step)));
    }

    const dosbox::Toolbox toolbox{*dosbox, Programs(), workDir};
    dosbox::Machine machine;
    machine.soundBlasterIrq = kHardwareIrq;
    const dosbox::SessionResult result =
        dosbox::DosboxSession(toolbox, "dosbox", machine).Execute(steps, std::chrono::seconds(60));
    if (!result.finished) {
        why = result.started
                  ? "DOSBox did not run the scenario to its end (its log: " + (result.workDir / "dosbox.log").string() +
                        ")"
                  : "DOSBox (" + command + ") could not be started";
        return std::nullopt;
    }

    Report report;
    report.introduction = {"DOSBox " + DosboxVersion(*dosbox, result.workDir) + ", Sound Blaster 16 on IRQ " +
                           std::to_string(kHardwareIrq) + "; SBLISTEN listens on IRQ " + std::to_string(kSoftwareIrq) +
                           "."};
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        const Step& step = kSteps[i];
        const std::string heading = step.kind == Step::Kind::Listen ? std::string(step.text) + ":  " + ListenCommand()
                                                                    : VelotarHeading(step);
        report.steps.push_back({heading, result[shown[i]].output});
    }
    report.closing = "(DOSBox's configuration and log: " + result.workDir.string() + ")";
    return report;
}

}  // namespace velotar::demo

#include "pcsim_run.h"

#include <fstream>
#include <stdexcept>

#include "pcsim/pic.h"
#include "pcsim/machine.h"
#include "harness/build_outputs.h"
#include "harness/velotar_start.h"

namespace velotar::demo {

namespace {

namespace fs = std::filesystem;

// Instructions of the shell's idle loop after each raised interrupt, and
// after each run of Velotar (a few timer ticks, so that its mask follower
// has run).
constexpr std::uint64_t kAfterInterrupt = 20'000;
constexpr std::uint64_t kAfterVelotar = 200'000;

constexpr std::uint8_t kSoftwareVector = pcsim::vectorOfIrq(kSoftwareIrq);

// The machine and the routine on the software's vector, which counts its
// calls and acknowledges the primary controller as a driver would.
class DemoMachine {
public:
    DemoMachine() : watch_(machine_.watchVector(kSoftwareVector))
    {
        machine_.installRoutine(kSoftwareVector, pcsim::RoutineScript().recordRegisters().eoiPrimary());
    }

    // Raises the device's line kInterrupts times; returns the calls that
    // reached the software's routine.
    std::size_t Listen()
    {
        const std::size_t before = watch_.calls.size();
        for (int i = 0; i < kInterrupts; ++i) {
            machine_.raiseIrq(kHardwareIrq);
            machine_.idle(kAfterInterrupt);
        }
        return watch_.calls.size() - before;
    }

    // Runs VELOTAR.EXE with `tail`, Enter pressed at every prompt; returns
    // its console bytes and the line pcsim's tool ends a run with.
    std::string Velotar(const std::string& tail)
    {
        const test::VelotarOutcome outcome = test::StartVelotar(
            machine_, {.tail = tail, .keys = {pcsim::keys::Enter, pcsim::keys::Enter, pcsim::keys::Enter}});
        const pcsim::RunResult& result = outcome.result;
        machine_.idle(kAfterVelotar);
        return result.console + "pcsim: " + result.describe() + " (" + std::to_string(result.instructions) +
               " instructions)\n";
    }

    pcsim::Machine& Machine() { return machine_; }

private:
    pcsim::Machine machine_;
    pcsim::HandlerWatch& watch_;
};

std::string CallsText(std::size_t calls)
{
    return std::to_string(calls) + " calls for " + std::to_string(kInterrupts) + " interrupts";
}

}  // namespace

PcsimRun RunInPcsim(const fs::path& workDir, const std::string& why)
{
    fs::create_directories(workDir);
    DemoMachine demo;

    PcsimRun run;
    Report& report = run.report;
    report.introduction = {why + ": the same scenario runs in pcsim, our virtual PC.",
                           "A scripted routine on IRQ " + std::to_string(kSoftwareIrq) +
                               " counts its calls; pcsim raises IRQ " + std::to_string(kHardwareIrq) + " " +
                               std::to_string(kInterrupts) + " times per phase."};
    int number = 1;
    for (const Step& step : kSteps) {
        if (step.kind == Step::Kind::Listen) {
            report.steps.push_back({std::string(step.text) + ":  " + CallsText(demo.Listen()), ""});
        } else {
            const std::string console = demo.Velotar(step.text);
            std::ofstream(workDir / ("STEP" + std::to_string(number) + ".TXT"), std::ios::binary) << console;
            report.steps.push_back({VelotarHeading(step), console});
            // The trace begins once Velotar is resident and ends after the removal.
            if (!demo.Machine().trace()) {
                demo.Machine().startTrace(test::VelotarTrace());
            }
        }
        ++number;
    }
    const pcsim::Trace& trace = *demo.Machine().trace();
    run.waveform = workDir / "interrupts.vcd";
    run.timeline = workDir / "interrupts.svg";
    std::ofstream waveform(run.waveform, std::ios::binary), timeline(run.timeline, std::ios::binary);
    pcsim::writeVcd(trace, waveform);
    pcsim::writeTimeline(trace, timeline);
    if (!waveform || !timeline) {
        throw std::runtime_error("cannot write the trace into " + workDir.string());
    }
    report.closing = "(pcsim's console output, one file per run of Velotar: " + workDir.string() + ")";
    return run;
}

std::string TraceFilesText(const PcsimRun& run)
{
    return "The interrupts in pcsim, with Velotar resident and through its removal:\n"
           "  waveform for GTKWave: " +
           run.waveform.string() +
           "\n"
           "  timeline picture:     " +
           run.timeline.string() + "\n";
}

}  // namespace velotar::demo

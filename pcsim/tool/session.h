// A session: several steps on one machine (run programs, type keys, raise
// IRQs, show state).  The plain `pcsim PROGRAM ARGS` form is a session of
// one run step.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "pcsim/machine.h"

namespace pcsim::tool {

class Session {
public:
    using Words = std::vector<std::string>;
    // One kind of step: its name, what follows it in help and usage
    // messages, the words it needs after its name, and what it does with
    // the line's words (the name first) and the line as typed.
    struct Step {
        std::string_view name;
        std::string_view usage;
        std::string_view summary;  // help text; '\n' goes on to another line
        size_t arguments;
        void (Session::*perform)(const Words& words, const std::string& line);
    };
    Session(const Options& options, std::ostream& out);

    // Runs one step ("run VELOTAR.EXE /I5 /I4", "irq 5", "show masks"...).
    // Throws UsageError for a step it cannot understand.
    void step(const std::string& line);
    // Steps from a script: one a line, '#' starts a comment.  Errors name
    // the line.
    void script(std::istream& in, const std::string& name);

    // The exit status the tool should return after the last run.
    int status() const { return status_; }
    // Writes the trace files asked for (--trace, --timeline), and says where.
    void finish();

    // The steps' part of --help, one entry per step of the table the
    // dispatcher uses.
    static std::string stepsHelp();

private:
    static const Step kSteps[];
    static const Step kShows[];
    static std::string usageOf(const Step& s);
    static void need(const Words& words, const Step& s, size_t skip);

    void run(const Words& w, const std::string& line);
    void idle(const Words& w, const std::string& line);
    void resume(const Words& w, const std::string& line);
    void env(const Words& w, const std::string& line);
    void clearEnv(const Words& w, const std::string& line);
    void budget(const Words& w, const std::string& line);
    void key(const Words& w, const std::string& line);
    void keyAt(const Words& w, const std::string& line);
    void keyAfterOutput(const Words& w, const std::string& line);
    void out(const Words& w, const std::string& line);
    void irq(const Words& w, const std::string& line);
    void irqAt(const Words& w, const std::string& line);
    void irqEvery(const Words& w, const std::string& line);
    void irqStop(const Words& w, const std::string& line);
    void uartEvent(const Words& w, const std::string& line);
    void hook(const Words& w, const std::string& line);
    void routine(const Words& w, const std::string& line);
    void watch(const Words& w, const std::string& line);
    void snapshot(const Words& w, const std::string& line);
    void trace(const Words& w, const std::string& line);
    void show(const Words& w, const std::string& line);
    void showVectors(const Words& w, const std::string& line);
    void showMasks(const Words& w, const std::string& line);
    void showUart(const Words& w, const std::string& line);
    void showMemory(const Words& w, const std::string& line);
    void showPorts(const Words& w, const std::string& line);
    void showWatch(const Words& w, const std::string& line);
    void showBreak(const Words& w, const std::string& line);
    void showTicks(const Words& w, const std::string& line);
    void showMouse(const Words& w, const std::string& line);
    void report(const RunResult& r);

    Options options_;
    std::ostream& out_;
    Machine machine_;
    VectorTable snapshot_;
    int status_ = 0;
};

}  // namespace pcsim::tool

// A session: several steps on one machine (run programs, type keys, raise
// IRQs, show state).  The plain `pcsim PROGRAM ARGS` form is a session of
// one run step.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "options.h"
#include "pcsim/machine.h"

namespace pcsim::tool {

class Session {
public:
    Session(const Options& options, std::ostream& out);

    // Runs one step ("run VELOTAR.EXE /I5 /I4", "irq 5", "show masks"...).
    // Throws UsageError for a step it cannot understand.
    void step(const std::string& line);
    // Steps from a script: one a line, '#' starts a comment.  Errors name
    // the line.
    void script(std::istream& in, const std::string& name);

    // The exit status the tool should return after the last run.
    int status() const { return status_; }

private:
    void run(const std::vector<std::string>& words, const std::string& tailText);
    void show(const std::vector<std::string>& words);
    void routine(const std::vector<std::string>& words);
    void uartEvent(const std::string& base, const std::string& kind);
    void report(const RunResult& r);
    void showVectors(const std::vector<std::string>& which);
    void showMasks();
    void showUart(const std::vector<std::string>& words);
    void showMemory();
    void showPorts(const std::vector<std::string>& words);
    void showWatch(const std::vector<std::string>& words);

    Options options_;
    std::ostream& out_;
    Machine machine_;
    VectorTable snapshot_;
    int status_ = 0;
};

}  // namespace pcsim::tool

// The demo's scenario, one table for both machines it runs on: a device on
// IRQ 10 interrupts eight times while a program that knows only IRQ 5
// listens, once without Velotar, once after VELOTAR /I10 /I5 and once after
// VELOTAR /D. What a run showed comes back as a report to print.
#pragma once

#include <string>
#include <vector>

namespace velotar::demo {

inline constexpr int kHardwareIrq = 10;
inline constexpr int kSoftwareIrq = 5;
inline constexpr int kInterrupts = 8;

struct Step {
    enum class Kind {
        Listen,
        Velotar
    };
    Kind kind;
    const char* text;  // Listen: the phase's name; Velotar: the command tail
};

inline constexpr Step kSteps[] = {
    {Step::Kind::Listen, "Without Velotar"}, {Step::Kind::Velotar, "/I10 /I5"},
    {Step::Kind::Listen, "With Velotar"},    {Step::Kind::Velotar, "/D"},
    {Step::Kind::Listen, "After removal"},
};

// One step as shown: a numbered heading and the text under it (DOS bytes
// as the program wrote them, shown indented).
struct ShownStep {
    std::string heading;
    std::string dosText;
};

struct Report {
    std::vector<std::string> introduction;  // the lines before the steps
    std::vector<ShownStep> steps;           // one per entry of kSteps
    std::string closing;                    // where the run's files are
};

// The heading of a VELOTAR step: "VELOTAR /I10 /I5".
inline std::string VelotarHeading(const Step& step)
{
    return std::string("VELOTAR ") + step.text;
}

}  // namespace velotar::demo

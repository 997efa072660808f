#include "scenario_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "harness/build_outputs.h"

namespace velotar::dosbox {

namespace {

std::vector<std::filesystem::path> SplitList(const std::string& list)
{
    std::vector<std::filesystem::path> paths;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) {
            paths.emplace_back(item);
        }
    }
    return paths;
}

std::string CurrentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name;
}

std::string Decimal(int irq)
{
    return std::to_string(irq);
}

}  // namespace

bool ToolboxReady(Toolbox& toolbox)
{
    const std::string dosbox = DOSBOX_EXECUTABLE;
    if (dosbox.empty()) {
        ADD_FAILURE() << "dosbox was not found when the build was configured; scripts/install-deps installs it";
        return false;
    }
    toolbox.dosbox = dosbox;
    toolbox.programs = SplitList(DOSBOX_FIXTURES);
    toolbox.programs.push_back(velotar::test::VelotarExe());
    toolbox.programs.push_back(velotar::test::VeloctlExe());
    toolbox.runsDir = DOSBOX_RUNS_DIR;
    return true;
}

SessionResult RunScenario(const Machine& machine, const std::vector<Step>& steps)
{
    Toolbox toolbox;
    if (!ToolboxReady(toolbox)) {
        return {};
    }
    return DosboxSession(toolbox, CurrentTestName(), machine).Execute(steps);
}

std::string ListenerReport(int irq, int calls, int interrupts)
{
    return "IRQ " + Decimal(irq) + ": " + Decimal(calls) + " calls for " + Decimal(interrupts) + " interrupts\r\n";
}

std::string StartOutput()
{
    return StartText(velotar::test::NoticeText());
}

std::vector<std::string> Lines(const std::string& output)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : output) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace velotar::dosbox

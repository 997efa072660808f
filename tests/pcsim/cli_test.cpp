// The pcsim command line: a program run, session steps and scripts, and
// clear failures for bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "fixture.h"

namespace pcsim {
namespace {

using test::fixture;

struct ToolRun {
    std::string output;
    int status = -1;
};

ToolRun tool(const std::string& args) {
    std::string cmd = std::string(PCSIM_TOOL) + " " + args + " 2>&1";
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string scriptFile(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("pcsim_cli_" + std::to_string(getpid()) + "_" + name);
    std::ofstream(path) << text;
    return path.string();
}

TEST(Cli, RunsAProgramShowingCp437AsUtf8AndHowItEnded) {
    auto r = tool(fixture("hello.com").string());
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.output.substr(0, 7), "Hello\r\n");
    EXPECT_NE(r.output.find("\u2554\u2550\u2557"), std::string::npos);  // C9 CD BB
    EXPECT_NE(r.output.find("pcsim: exit, code 7"), std::string::npos);
}

TEST(Cli, RawOptionPassesTheBytesThrough) {
    auto r = tool("--raw " + fixture("hello.com").string());
    EXPECT_NE(r.output.find("\xC9\xCD\xBB\x07"), std::string::npos);
}

TEST(Cli, ArgumentsBecomeTheCommandTailAndMachineOptionsApply) {
    auto r = tool("--budget 5000 " + fixture("ends.com").string() + " l");
    EXPECT_EQ(r.status, 125);
    EXPECT_NE(r.output.find("pcsim: budget exhausted"), std::string::npos);
    auto mouse = tool("--mouse-buttons 3 --raw " + fixture("devices.com").string() + " m");
    EXPECT_EQ(mouse.output.substr(0, 4), std::string("\xFF\xFF\x03\x00", 4));
}

struct OptionCase {
    const char* name;
    std::string options;
    std::string program;
    std::string tail;
    std::string expectedStart;
};

class CliMachineOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CliMachineOptions, ReachTheMachine) {
    const auto& c = GetParam();
    auto r = tool("--raw " + c.options + " " + fixture(c.program).string() + " " + c.tail);
    EXPECT_EQ(r.output.substr(0, GetParam().expectedStart.size()), GetParam().expectedStart) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliMachineOptions,
    ::testing::Values(OptionCase{"no_config_table", "--no-config-table", "devices.com", "c", std::string("C\x86", 2)},
                      OptionCase{"model", "--model FD --feature1 02", "devices.com", "c", std::string("N\xFD\x02", 3)},
                      OptionCase{"dos1", "--dos 1.x", "devices.com", "v", std::string("\x00\x30", 2)},
                      OptionCase{"dos33", "--dos 3.3", "devices.com", "v", std::string("\x03\x1E", 2)},
                      OptionCase{"cpu8086", "--cpu 8086", "cpukind.com", "", std::string("\x02\xF2", 2)},
                      OptionCase{"multiplex", "--multiplex C1:FF:WXYZ --multiplex C3:80", "devices.com", "x",
                                 std::string("\x00\xFFWXYZ\x00\x80", 8)},
                      OptionCase{"no_multiplex_vector", "--no-multiplex-vector", "devices.com", "x", "E"},
                      OptionCase{"uart", "--uart 3F8:ier=0A,mcr=1F", "devices.com", "u", std::string("\x0A\x1F", 2)},
                      OptionCase{"basic_keyboard", "--basic-keyboard", "kbd.com", "p", "B"},
                      OptionCase{"masks", "--masks F8,ECh", "masks.com", "", std::string("\xF8\xEC", 2)},
                      // No secondary: A1h is the NMI mask, which reads FFh.
                      OptionCase{"xt", "--xt --masks F8,EC", "masks.com", "", std::string("\xF8\xFF", 2)},
                      OptionCase{"xt_model", "--xt --cpu 386", "devices.com", "c", std::string("N\xFE", 2)},
                      // B101h answers, CL the last bus; mechanism #1 reads 00:0B.0's class dword.
                      OptionCase{"pci", "--pci 0:B.0:10EC:8139:02:00:B:1 --pci-last-bus 3 --elcr 0820", "pci.com", "",
                                 std::string("\x00\x01\x00\x10\x02\x03", 6)},
                      OptionCase{"no_elcr", "--pci-bios --elcr none", "pci.com", "", std::string("\x00\x01\x00", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, CpuOptionTrapsWhatTheProcessorLacks) {
    std::string prog = fixture("newer.com").string();
    auto on8086 = tool("--cpu 8086 " + prog + " a");
    EXPECT_EQ(on8086.status, 125);
    EXPECT_NE(on8086.output.find("pcsim: fault, vector 06h at "), std::string::npos) << on8086.output;
    EXPECT_NE(on8086.output.find(": PUSHA is not an instruction of the 8086"), std::string::npos) << on8086.output;
    auto on286 = tool("--cpu 286 " + prog + " a");
    EXPECT_EQ(on286.status, 0) << on286.output;
}

TEST(Cli, SessionStepsShareOneMachine) {
    std::string prog = fixture("ends.com").string();
    auto r = tool("--timer off --step 'run " + prog +
                  " k' --step 'show memory' --step 'routine 0D eoi1 record'"
                  " --step 'irq 5' --step 'idle 100' --step 'show masks' --step 'snapshot' --step 'hook 0D'"
                  " --step 'show vectors changed'");
    EXPECT_EQ(r.status, 125) << r.output;  // the last run was an idle period
    EXPECT_NE(r.output.find("pcsim: keep resident, 32 paragraphs, code 3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("M owner 0203 size 0020 ENDS"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("primary   IMR 00 IRR 00 ISR 00"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("vector 0Dh D000:0008 -> D000"), std::string::npos) << r.output;
}

TEST(Cli, UartEventsFollowIerAndOut2) {
    auto r = tool(
        "--uart 3F8:ier=01,mcr=08 --uart 2F8 --step 'uart-event 3F8 rx' --step 'uart-event 2F8 rx'"
        " --step 'show masks'");
    EXPECT_NE(r.output.find("UART 3F8h rx raised IRQ 4"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("UART 2F8h rx kept inside"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("primary   IMR 00 IRR 10"), std::string::npos) << r.output;
}

TEST(Cli, SessionScriptWithKeysAndComments) {
    std::string path = scriptFile("keys.txt",
                                  "# two keys, then the program reads them\n"
                                  "key 'o' k\n"
                                  "run " +
                                      fixture("kbd.com").string() +
                                      " w   # reads two keys\n"
                                      "show break\n");
    auto r = tool("--session " + path);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ok\npcsim: exit, code 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("BREAK is off"), std::string::npos);
}

struct BadInput {
    const char* name;
    std::string args;
    int status;
    const char* message;
};

class CliErrors : public ::testing::TestWithParam<BadInput> {};

TEST_P(CliErrors, GiveAClearMessageAndStatus) {
    auto r = tool(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status) << r.output;
    EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliErrors,
    ::testing::Values(
        BadInput{"no_program", "", 64, "no program given"},
        BadInput{"unknown_option", "--frobnicate x.com", 64, "unknown option --frobnicate"},
        BadInput{"bad_dos", "--dos 4.01 x.com", 64, "bad --dos version"},
        BadInput{"bad_number", "--budget lots x.com", 64, "expected a number"},
        BadInput{"masks_without_comma", "--masks F8 x.com", 64, "bad --masks 'F8': expected PP,SS"},
        BadInput{"mask_too_wide", "--masks F8,1EC x.com", 64, "bad secondary mask: more than a byte"},
        BadInput{"unreadable", "/nonexistent/X.EXE", 66, "cannot read /nonexistent/X.EXE"},
        BadInput{"directory", "/", 66, "load failed: cannot read /"},
        BadInput{"bad_step", "--step 'irq 16'", 64, "IRQ line 16 is not 0-15"},
        BadInput{"unknown_step", "--step 'fly away'", 64, "unknown step 'fly'"},
        BadInput{"step_without_argument", "--step 'key-at 100'", 64, "usage: key-at N KEY"},
        BadInput{"show_without_argument", "--step 'show uart'", 64, "usage: show uart BASE"},
        BadInput{"unknown_show", "--step 'show ghosts'", 64, "unknown thing to show 'ghosts': use vectors|"},
        BadInput{"bad_uart_base", "--step 'uart-event 3G8 rx'", 64, "bad UART base '3G8'"},
        BadInput{"uart_base_zero", "--uart 0 x.com", 64, "bad UART base address 0"},
        BadInput{"no_uart_there", "--step 'show uart 3E8'", 64, "no UART at 3E8"},
        BadInput{"out_beyond_a_byte", "--step 'out 21 100'", 64, "out needs a port up to FFFF and a byte"},
        BadInput{"trace_step_without_file", "--step trace", 64, "trace needs --trace FILE.vcd"},
        BadInput{"trace_code_without_symbols", "--trace-code X.MAP x.com", 64,
                 "bad --trace-code 'X.MAP': expected MAP:SYMBOL"},
        BadInput{"unreadable_map", "--trace-code /nonexistent/X.MAP:Handler x.com", 66,
                 "cannot read linker map /nonexistent/X.MAP"},
        BadInput{"unwritable_trace", "--trace /nonexistent/t.vcd --step 'idle 10'", 73,
                 "cannot write /nonexistent/t.vcd"},
        BadInput{"missing_script", "--session /nonexistent/script", 66, "cannot read session file"},
        BadInput{"pci_fields", "--pci 0:B.0:10EC x.com", 64, "bad --pci '0:B.0:10EC': expected BUS:DEV.FN:"},
        BadInput{"pci_device_beyond_31", "--pci 0:20.0:10EC:8139:02:00:B:1 x.com", 64, "device 0-1F, function 0-7"},
        BadInput{"elcr_too_wide", "--elcr 10000 x.com", 64, "bad --elcr 10000: 16 bits"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, TraceAndTimelineOfARunAreWrittenAndNamed) {
    std::string vcd = scriptFile("run.vcd", ""), svg = scriptFile("run.svg", "");
    auto r = tool("--trace " + vcd + " --timeline " + svg + " " + fixture("hello.com").string());
    EXPECT_EQ(r.status, 7) << r.output;
    EXPECT_NE(r.output.find("pcsim: trace written to " + vcd + " (instructions 0 to "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("pcsim: timeline written to " + svg), std::string::npos) << r.output;
    std::ifstream v(vcd), t(svg);
    std::string vcdText((std::istreambuf_iterator<char>(v)), std::istreambuf_iterator<char>());
    std::string svgText((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
    EXPECT_NE(vcdText.find("$enddefinitions $end"), std::string::npos);
    EXPECT_NE(vcdText.find(" BIOS $end"), std::string::npos);
    EXPECT_EQ(svgText.rfind("<?xml", 0), 0u);
    EXPECT_NE(svgText.find("<title>DOS</title>"), std::string::npos);
}

TEST(Cli, TraceCodeNamesTheSymbolsOfAMapAndRefusesOthers) {
    // HELLO.MAP beside nothing in particular: the program it names is HELLO.
    auto dir = std::filesystem::temp_directory_path() / ("pcsim_cli_" + std::to_string(getpid()) + "_map");
    std::filesystem::create_directories(dir);
    std::string map = (dir / "HELLO.MAP").string();
    std::ofstream(map) << "Linker script and memory map\n\n"
                          ".text           0x00000100       0x40\n"
                          " .text          0x00000100       0x40 hello.o\n"
                          "                0x00000100                start\n";
    std::string svg = (dir / "hello.svg").string();
    auto r = tool("--timeline " + svg + " --trace-code " + map + ":start " + fixture("hello.com").string());
    EXPECT_EQ(r.status, 7) << r.output;
    std::ifstream t(svg);
    std::string svgText((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
    EXPECT_NE(svgText.find("<title>start</title>"), std::string::npos);  // the .COM's code, from its PSP:0100h
    auto bad = tool("--trace-code " + map + ":start,finish " + fixture("hello.com").string());
    EXPECT_EQ(bad.status, 64);
    EXPECT_NE(bad.output.find("the linker map names no code symbol finish"), std::string::npos) << bad.output;
    std::filesystem::remove_all(dir);
}

TEST(Cli, ScriptErrorsNameTheLine) {
    std::string path = scriptFile("bad.txt", "show masks\n\nroutine 0D spend=0\n");
    auto r = tool("--session " + path);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.output.find(path + ":3: spend count must be 1-65535"), std::string::npos) << r.output;
}

TEST(Cli, BinaryScriptIsRefusedAtItsFirstLine) {
    std::string bytes(64, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(0x80 + i);
    auto r = tool("--session " + scriptFile("binary.txt", bytes));
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.output.find("binary.txt:1: unknown step '????"), std::string::npos) << r.output;
}

TEST(Cli, MalformedExecutableIsALoadFailure) {
    std::string path = scriptFile("BAD.EXE", std::string("MZ\x10\x00\x40\x00", 6));
    auto r = tool(path);
    EXPECT_EQ(r.status, 66);
    EXPECT_NE(r.output.find("load failed"), std::string::npos) << r.output;
}

TEST(Cli, HelpDocumentsOptionsAndSteps) {
    auto r = tool("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"--xt",
                             "--cpu",
                             "--dos",
                             "--no-config-table",
                             "--basic-keyboard",
                             "--timer",
                             "--masks",
                             "--mouse",
                             "--multiplex",
                             "--uart",
                             "--pci",
                             "--elcr",
                             "--session",
                             "--step",
                             "run PROGRAM",
                             "idle N",
                             "key-at",
                             "irq-every",
                             "routine VECTOR",
                             "show vectors",
                             "show memory",
                             "Exit status"})
        EXPECT_NE(r.output.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace pcsim

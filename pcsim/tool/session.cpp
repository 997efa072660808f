#include "session.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "cp437.h"

namespace pcsim::tool {

namespace {

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The text after the first `skip` words, as typed.
std::string restAfter(const std::string& line, size_t skip) {
    size_t at = 0;
    for (size_t n = 0; n < skip; ++n) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) return "";
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return "";
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? "" : line.substr(at);
}

std::string hex(unsigned v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", width, v);
    return buf;
}

// Text for a message, with bytes that would upset a terminal as '?'.
std::string printable(std::string s) {
    for (auto& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return s.size() > 60 ? s.substr(0, 60) + "..." : s;
}

int irqLine(const std::string& t) {
    uint64_t v = parseNumber(t, "IRQ line");
    if (v > 15) throw UsageError("IRQ line " + t + " is not 0-15");
    return int(v);
}

}  // namespace

Session::Session(const Options& options, std::ostream& out)
    : options_(options), out_(out), machine_(options.machine), snapshot_(machine_.vectors()) {
    for (const Key& k : options.keys) machine_.typeKey(k);
    if (options.traceFile || options.timelineFile) machine_.startTrace(options.trace);
}

void Session::trace(const Words&, const std::string&) {
    if (!machine_.trace()) throw UsageError("trace needs --trace FILE.vcd or --timeline FILE.svg");
    machine_.startTrace(options_.trace);
}

void Session::finish() {
    const Trace* t = machine_.trace();
    if (!t) return;
    auto write = [&](const std::optional<std::string>& path, void (*writer)(const Trace&, std::ostream&),
                     const char* what) {
        if (!path) return;
        std::ofstream file(*path, std::ios::binary);
        if (file) writer(*t, file);
        if (!file) throw UnwritableFile("cannot write " + *path);
        out_ << "pcsim: " << what << " written to " << *path << " (instructions " << t->begin() << " to " << t->end()
             << ")\n";
    };
    write(options_.traceFile, writeVcd, "trace");
    write(options_.timelineFile, writeTimeline, "timeline");
}

void Session::script(std::istream& in, const std::string& name) {
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (split(line).empty()) continue;
        try {
            step(line);
        } catch (const UsageError& e) {
            throw UsageError(name + ":" + std::to_string(n) + ": " + e.what());
        }
    }
}

// The steps a session knows, in the order --help lists them.
const Session::Step Session::kSteps[] = {
    {"run", "PROGRAM [ARGS...]", "run a program; memory, vectors and devices stay", 1, &Session::run},
    {"idle", "N", "the shell's idle loop (STI; JMP) for N instructions", 1, &Session::idle},
    {"resume", "[N]", "continue the stopped program for N instructions", 0, &Session::resume},
    {"env", "NAME=value", "an environment string of later runs", 1, &Session::env},
    {"clearenv", "", "no environment strings in later runs", 0, &Session::clearEnv},
    {"budget", "N", "budget of later runs", 1, &Session::budget},
    {"key", "KEY...", "keys typed when a program waits for one", 1, &Session::key},
    {"key-at", "N KEY", "a key pressed at instruction N", 2, &Session::keyAt},
    {"key-after-output", "N KEY", "a key pressed once N console bytes were written", 2, &Session::keyAfterOutput},
    {"out", "PORT VALUE", "the program (or the shell) writes VALUE to PORT (hex)", 2, &Session::out},
    {"irq", "LINE", "raise IRQ LINE (0-15) now", 1, &Session::irq},
    {"irq-at", "N LINE", "raise it at instruction N", 2, &Session::irqAt},
    {"irq-every", "N LINE", "raise it every N instructions", 2, &Session::irqEvery},
    {"irq-stop", "LINE", "stop raising it", 1, &Session::irqStop},
    {"uart-event", "BASE KIND",
     "the UART at BASE signals rx, thre, line or modem;\n"
     "its IRQ is raised when IER and OUT2 let it through",
     2, &Session::uartEvent},
    {"hook", "VECTOR", "another program hooks VECTOR, chaining on", 1, &Session::hook},
    {"routine", "VECTOR STEP...",
     "a scripted routine on VECTOR; steps: record,\n"
     "eoi1 (OUT 20h), eoi2 (OUT A0h), eoi=L (the line's\n"
     "controllers), seoi=L (specific EOI), mask=L,\n"
     "unmask=L, sti, cli, spend=N, raise=L, chain\n"
     "(far jump to the previous handler instead of IRET)",
     1, &Session::routine},
    {"watch", "VECTOR", "record entries and exits of VECTOR's handler", 1, &Session::watch},
    {"snapshot", "", "remember the vector table for \"show vectors changed\"", 0, &Session::snapshot},
    {"trace", "", "start the trace (--trace, --timeline) over from here", 0, &Session::trace},
    {"show", "WHAT", "the machine's state; WHAT is one of these:", 1, &Session::show},
};

// What "show" shows.
const Session::Step Session::kShows[] = {
    {"vectors", "[V...|changed]", "vectors (hex numbers)", 0, &Session::showVectors},
    {"masks", "", "IMR, IRR and ISR of both controllers", 0, &Session::showMasks},
    {"pic", "", "the same", 0, &Session::showMasks},
    {"uart", "BASE", "a serial port's registers", 1, &Session::showUart},
    {"memory", "", "the memory control block chain", 0, &Session::showMemory},
    {"ports", "[P[-Q]]", "the port log (hex ports)", 0, &Session::showPorts},
    {"watch", "VECTOR", "the recorded calls of a watched vector", 1, &Session::showWatch},
    {"break", "", "DOS's BREAK state", 0, &Session::showBreak},
    {"ticks", "", "the timer ticks and the instruction count", 0, &Session::showTicks},
    {"mouse", "", "the mouse driver's calls", 0, &Session::showMouse},
};

namespace {

template <size_t N>
const Session::Step* find(const Session::Step (&table)[N], const std::string& name) {
    for (const auto& s : table)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

std::string Session::usageOf(const Step& s) {
    std::string u(s.name);
    if (!s.usage.empty()) u += " " + std::string(s.usage);
    return u;
}

// `skip` words come before the step's name ("show" before "uart").
void Session::need(const Words& w, const Step& s, size_t skip) {
    if (w.size() < skip + 1 + s.arguments) {
        std::string u = skip ? std::string(w[0]) + " " + usageOf(s) : usageOf(s);
        throw UsageError("usage: " + u);
    }
}

std::string Session::stepsHelp() {
    std::string out;
    auto entry = [&out](const std::string& head, std::string_view summary) {
        constexpr size_t kColumn = 25;
        std::string line = "  " + head;
        line += line.size() + 1 < kColumn + 2 ? std::string(kColumn + 2 - line.size(), ' ') : "  ";
        for (char c : summary) {
            if (c == '\n') {
                out += line + "\n";
                line = std::string(kColumn + 2, ' ');
            } else {
                line += c;
            }
        }
        out += line + "\n";
    };
    for (const auto& s : kSteps) entry(usageOf(s), s.summary);
    for (const auto& s : kShows) entry("show " + usageOf(s), s.summary);
    return out;
}

void Session::step(const std::string& line) {
    auto w = split(line);
    if (w.empty()) return;
    const Step* s = find(kSteps, w[0]);
    if (!s) throw UsageError("unknown step '" + printable(w[0]) + "'");
    need(w, *s, 0);
    (this->*s->perform)(w, line);
}

void Session::run(const Words& w, const std::string& line) {
    RunOptions o;
    o.program = w[1];
    o.tail = restAfter(line, 2);
    o.environment = options_.environment;
    o.budget = options_.budget;
    report(machine_.run(o));
}

void Session::idle(const Words& w, const std::string&) {
    report(machine_.idle(parseNumber(w[1], "instruction count")));
}

void Session::resume(const Words& w, const std::string&) {
    report(machine_.resume(w.size() > 1 ? parseNumber(w[1], "instruction count") : options_.budget));
}

void Session::env(const Words& w, const std::string& line) {
    if (w[1].find('=') == std::string::npos) throw UsageError("env needs NAME=value");
    options_.environment.push_back(restAfter(line, 1));
}

void Session::clearEnv(const Words&, const std::string&) { options_.environment.clear(); }

void Session::budget(const Words& w, const std::string&) { options_.budget = parseNumber(w[1], "budget"); }

void Session::key(const Words& w, const std::string&) {
    for (size_t i = 1; i < w.size(); ++i) machine_.typeKey(parseKey(w[i]));
}

void Session::keyAt(const Words& w, const std::string&) {
    machine_.typeKeyAt(parseKey(w[2]), parseNumber(w[1], "instruction count"));
}

void Session::keyAfterOutput(const Words& w, const std::string&) {
    machine_.typeKeyAfterOutput(parseKey(w[2]), size_t(parseNumber(w[1], "byte count")));
}

void Session::out(const Words& w, const std::string&) {
    uint64_t port = parseHexNumber(w[1], "port '" + printable(w[1]) + "'");
    uint64_t value = parseHexNumber(w[2], "port value '" + printable(w[2]) + "'");
    if (port > 0xFFFF || value > 0xFF) throw UsageError("out needs a port up to FFFF and a byte value");
    machine_.out(uint16_t(port), uint8_t(value));
}

void Session::irq(const Words& w, const std::string&) { machine_.raiseIrq(irqLine(w[1])); }

void Session::irqAt(const Words& w, const std::string&) {
    machine_.raiseIrqAt(irqLine(w[2]), parseNumber(w[1], "instruction count"));
}

void Session::irqEvery(const Words& w, const std::string&) {
    uint64_t period = parseNumber(w[1], "period");
    if (period == 0) throw UsageError("irq-every needs a period above 0");
    machine_.raiseIrqEvery(irqLine(w[2]), period);
}

void Session::irqStop(const Words& w, const std::string&) { machine_.stopRaising(irqLine(w[1])); }

void Session::hook(const Words& w, const std::string&) {
    auto& h = machine_.hookVector(parseVector(w[1]));
    out_ << "hooked " << hex(h.vector, 2) << "h at " << toString(h.entry) << ", chaining to " << toString(h.previous)
         << "\n";
}

void Session::watch(const Words& w, const std::string&) { machine_.watchVector(parseVector(w[1])); }

void Session::snapshot(const Words&, const std::string&) { snapshot_ = machine_.vectors(); }

void Session::report(const RunResult& r) {
    if (r.ending == Ending::LoadFailed) {
        out_ << "pcsim: " << r.describe() << "\n";
        status_ = 66;
        return;
    }
    out_ << (options_.raw ? r.console : cp437ToUtf8(r.console));
    if (!r.console.empty() && r.console.back() != '\n') out_ << "\n";
    out_ << "pcsim: " << r.describe() << " (" << r.instructions << " instructions)\n";
    switch (r.ending) {
        case Ending::Exit:
        case Ending::KeepResident:
            status_ = r.exitCode;
            break;
        case Ending::Terminate:
        case Ending::CtrlC:
            status_ = 0;
            break;
        default:
            status_ = 125;
            break;
    }
}

void Session::uartEvent(const Words& w, const std::string&) {
    const std::string& kindText = w[2];
    uint16_t base = parseUartBase(w[1]);
    if (!machine_.uart(base)) throw UsageError("no UART at " + w[1]);
    UartInterrupt kind;
    if (kindText == "rx")
        kind = UartInterrupt::ReceivedData;
    else if (kindText == "thre")
        kind = UartInterrupt::TransmitterEmpty;
    else if (kindText == "line")
        kind = UartInterrupt::LineStatus;
    else if (kindText == "modem")
        kind = UartInterrupt::ModemStatus;
    else
        throw UsageError("unknown UART event '" + printable(kindText) + "': use rx, thre, line or modem");
    bool raised = machine_.uartInterrupt(base, kind);
    out_ << "UART " << hex(base, 3) << "h " << kindText
         << (raised ? " raised IRQ " + std::to_string(machine_.uart(base)->irq()) : " kept inside (IER/OUT2)") << "\n";
}

// routine VECTOR STEP...  with steps record, eoi1, eoi2, eoi=L, seoi=L,
// mask=L, unmask=L, sti, cli, spend=N, raise=L, chain
void Session::routine(const Words& w, const std::string&) {
    RoutineScript s;
    for (size_t i = 2; i < w.size(); ++i) {
        const std::string& t = w[i];
        auto eq = t.find('=');
        std::string name = t.substr(0, eq);
        std::string arg = eq == std::string::npos ? "" : t.substr(eq + 1);
        auto needArg = [&] {
            if (arg.empty()) throw UsageError("routine step " + name + " needs =VALUE");
        };
        if (name == "record")
            s.recordRegisters();
        else if (name == "eoi1")
            s.eoiPrimary();
        else if (name == "eoi2")
            s.eoiSecondary();
        else if (name == "eoi") {
            needArg();
            s.eoiFor(irqLine(arg));
        } else if (name == "seoi") {
            needArg();
            s.specificEoi(irqLine(arg));
        } else if (name == "mask") {
            needArg();
            s.maskLine(irqLine(arg));
        } else if (name == "unmask") {
            needArg();
            s.unmaskLine(irqLine(arg));
        } else if (name == "sti")
            s.enableInterrupts();
        else if (name == "cli")
            s.disableInterrupts();
        else if (name == "spend") {
            needArg();
            uint64_t n = parseNumber(arg, "spend count");
            if (n == 0 || n > 0xFFFF) throw UsageError("spend count must be 1-65535");
            s.spend(uint16_t(n));
        } else if (name == "raise") {
            needArg();
            s.raiseIrq(irqLine(arg));
        } else if (name == "chain")
            s.chainToPrevious();
        else
            throw UsageError("unknown routine step '" + t + "'");
    }
    auto& r = machine_.installRoutine(parseVector(w[1]), s);
    out_ << "routine on " << hex(r.vector, 2) << "h at " << toString(r.entry) << "\n";
}

void Session::show(const Words& w, const std::string& line) {
    const Step* s = find(kShows, w[1]);
    if (!s) {
        std::string names;
        for (const auto& k : kShows) names += (names.empty() ? "" : "|") + std::string(k.name);
        throw UsageError("unknown thing to show '" + printable(w[1]) + "': use " + names);
    }
    need(w, *s, 1);
    (this->*s->perform)(Words(w.begin() + 2, w.end()), line);
}

void Session::showBreak(const Words&, const std::string&) {
    out_ << "BREAK is " << (machine_.breakState() ? "on" : "off") << "\n";
}

void Session::showTicks(const Words&, const std::string&) {
    out_ << "timer ticks " << machine_.timerTicks() << ", instructions " << machine_.instructions() << "\n";
}

void Session::showMouse(const Words&, const std::string&) {
    out_ << "mouse driver calls " << machine_.mouseCalls() << "\n";
}

void Session::showVectors(const Words& which, const std::string&) {
    if (!which.empty() && which[0] == "changed") {
        auto changes = diff(snapshot_, machine_.vectors());
        if (changes.empty()) out_ << "no vector changed\n";
        for (const auto& c : changes)
            out_ << "vector " << hex(c.vector, 2) << "h " << toString(c.before) << " -> " << toString(c.after) << "\n";
        return;
    }
    std::vector<uint8_t> list;
    for (const auto& t : which) list.push_back(parseVector(t));
    if (list.empty())
        list = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x1B, 0x1C, 0x21,
                0x23, 0x2F, 0x33, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};
    for (uint8_t v : list) out_ << "vector " << hex(v, 2) << "h " << toString(machine_.vector(v)) << "\n";
}

void Session::showMasks(const Words&, const std::string&) {
    auto s = machine_.pic();
    out_ << "primary   IMR " << hex(s.primary.imr, 2) << " IRR " << hex(s.primary.irr, 2) << " ISR "
         << hex(s.primary.isr, 2) << "\n";
    out_ << "secondary IMR " << hex(s.secondary.imr, 2) << " IRR " << hex(s.secondary.irr, 2) << " ISR "
         << hex(s.secondary.isr, 2) << "\n";
    out_ << "mask word " << hex(s.maskWord(), 4) << "\n";
}

void Session::showUart(const Words& w, const std::string&) {
    Uart* u = machine_.uart(parseUartBase(w[0]));
    if (!u) throw UsageError("no UART at " + w[0]);
    const auto& r = u->registers();
    out_ << "UART " << hex(u->base(), 3) << "h IER " << hex(r.ier, 2) << " IIR " << hex(r.iir, 2) << " LCR "
         << hex(r.lcr, 2) << " MCR " << hex(r.mcr, 2) << " LSR " << hex(r.lsr, 2) << " MSR " << hex(r.msr, 2) << " SCR "
         << hex(r.scr, 2) << " DLL " << hex(r.dll, 2) << " DLM " << hex(r.dlm, 2) << "\n";
}

void Session::showMemory(const Words&, const std::string&) {
    for (const auto& b : machine_.memoryChain()) {
        out_ << "MCB " << hex(b.mcb, 4) << " " << (b.last ? 'Z' : 'M') << " owner " << hex(b.owner, 4) << " size "
             << hex(b.paragraphs, 4) << (b.isFree() ? " free" : "") << (b.name.empty() ? "" : " " + b.name) << "\n";
    }
    out_ << "largest free block " << hex(machine_.largestFreeBlock(), 4) << " paragraphs\n";
}

void Session::showPorts(const Words& w, const std::string&) {
    uint16_t first = 0, last = 0xFFFF;
    if (!w.empty()) {
        auto dash = w[0].find('-');
        first = uint16_t(parseHexNumber(w[0].substr(0, dash), "port"));
        last = dash == std::string::npos ? first : uint16_t(parseHexNumber(w[0].substr(dash + 1), "port"));
    }
    for (const auto& a : machine_.portLog().forRange(first, last)) {
        out_ << a.instruction << " " << (a.isOut ? "out " : "in  ") << hex(a.port, 4) << " "
             << hex(a.value, a.width * 2) << " at " << toString(a.at) << "\n";
    }
}

void Session::showWatch(const Words& w, const std::string&) {
    const auto& watch = machine_.watchVector(parseVector(w[0]));
    for (const auto& c : watch.calls) {
        out_ << "vector " << hex(c.vector, 2) << "h " << (c.hardware ? "IRQ " + std::to_string(c.irq) : "INT")
             << " at instruction " << c.enteredAt << ", stack depth " << c.stackDepth() << " bytes, "
             << (!c.returned()             ? "not returned"
                 : c.preservedEverything() ? "all registers preserved"
                                           : "registers changed")
             << "\n  entry " << toString(c.entry) << "\n";
        if (c.exit) out_ << "  exit  " << toString(*c.exit) << "\n";
    }
}

}  // namespace pcsim::tool

#include "session.h"

#include <cstdio>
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

void need(const std::vector<std::string>& w, size_t n, const char* usage) {
    if (w.size() < n) throw UsageError(std::string("usage: ") + usage);
}

}  // namespace

Session::Session(const Options& options, std::ostream& out)
    : options_(options), out_(out), machine_(options.machine), snapshot_(machine_.vectors()) {
    for (const Key& k : options.keys) machine_.typeKey(k);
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

void Session::step(const std::string& line) {
    auto w = split(line);
    if (w.empty()) return;
    const std::string& cmd = w[0];
    if (cmd == "run") {
        need(w, 2, "run PROGRAM [ARGS...]");
        run(w, restAfter(line, 2));
    } else if (cmd == "idle") {
        need(w, 2, "idle INSTRUCTIONS");
        report(machine_.idle(parseNumber(w[1], "instruction count")));
    } else if (cmd == "resume") {
        report(machine_.resume(w.size() > 1 ? parseNumber(w[1], "instruction count") : options_.budget));
    } else if (cmd == "env") {
        need(w, 2, "env NAME=value");
        if (w[1].find('=') == std::string::npos) throw UsageError("env needs NAME=value");
        options_.environment.push_back(restAfter(line, 1));
    } else if (cmd == "clearenv") {
        options_.environment.clear();
    } else if (cmd == "budget") {
        need(w, 2, "budget INSTRUCTIONS");
        options_.budget = parseNumber(w[1], "budget");
    } else if (cmd == "key") {
        need(w, 2, "key KEY...");
        for (size_t i = 1; i < w.size(); ++i) machine_.typeKey(parseKey(w[i]));
    } else if (cmd == "key-at") {
        need(w, 3, "key-at INSTRUCTION KEY");
        machine_.typeKeyAt(parseKey(w[2]), parseNumber(w[1], "instruction count"));
    } else if (cmd == "key-after-output") {
        need(w, 3, "key-after-output BYTES KEY");
        machine_.typeKeyAfterOutput(parseKey(w[2]), size_t(parseNumber(w[1], "byte count")));
    } else if (cmd == "irq") {
        need(w, 2, "irq LINE");
        machine_.raiseIrq(irqLine(w[1]));
    } else if (cmd == "irq-at") {
        need(w, 3, "irq-at INSTRUCTION LINE");
        machine_.raiseIrqAt(irqLine(w[2]), parseNumber(w[1], "instruction count"));
    } else if (cmd == "irq-every") {
        need(w, 3, "irq-every PERIOD LINE");
        uint64_t period = parseNumber(w[1], "period");
        if (period == 0) throw UsageError("irq-every needs a period above 0");
        machine_.raiseIrqEvery(irqLine(w[2]), period);
    } else if (cmd == "irq-stop") {
        need(w, 2, "irq-stop LINE");
        machine_.stopRaising(irqLine(w[1]));
    } else if (cmd == "uart-event") {
        need(w, 3, "uart-event BASE rx|thre|line|modem");
        uartEvent(w[1], w[2]);
    } else if (cmd == "hook") {
        need(w, 2, "hook VECTOR");
        auto& h = machine_.hookVector(parseVector(w[1]));
        out_ << "hooked " << hex(h.vector, 2) << "h at " << toString(h.entry) << ", chaining to " << toString(h.previous)
             << "\n";
    } else if (cmd == "routine") {
        routine(w);
    } else if (cmd == "watch") {
        need(w, 2, "watch VECTOR");
        machine_.watchVector(parseVector(w[1]));
    } else if (cmd == "snapshot") {
        snapshot_ = machine_.vectors();
    } else if (cmd == "show") {
        show(w);
    } else {
        throw UsageError("unknown step '" + printable(cmd) + "'");
    }
}

void Session::run(const std::vector<std::string>& words, const std::string& tailText) {
    RunOptions o;
    o.program = words[1];
    o.tail = tailText;
    o.environment = options_.environment;
    o.budget = options_.budget;
    report(machine_.run(o));
}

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
        case Ending::KeepResident: status_ = r.exitCode; break;
        case Ending::Terminate:
        case Ending::CtrlC: status_ = 0; break;
        default: status_ = 125; break;
    }
}

void Session::uartEvent(const std::string& baseText, const std::string& kindText) {
    uint64_t base = parseNumber(baseText.back() == 'h' || baseText.rfind("0x", 0) == 0 ? baseText : baseText + "h",
                                "UART base");
    if (!machine_.uart(uint16_t(base))) throw UsageError("no UART at " + baseText);
    UartInterrupt kind;
    if (kindText == "rx") kind = UartInterrupt::ReceivedData;
    else if (kindText == "thre") kind = UartInterrupt::TransmitterEmpty;
    else if (kindText == "line") kind = UartInterrupt::LineStatus;
    else if (kindText == "modem") kind = UartInterrupt::ModemStatus;
    else throw UsageError("unknown UART event '" + kindText + "': use rx, thre, line or modem");
    bool raised = machine_.uartInterrupt(uint16_t(base), kind);
    out_ << "UART " << hex(unsigned(base), 3) << "h " << kindText
         << (raised ? " raised IRQ " + std::to_string(machine_.uart(uint16_t(base))->irq()) : " kept inside (IER/OUT2)")
         << "\n";
}

// routine VECTOR STEP...  with steps record, eoi1, eoi2, eoi=L, seoi=L,
// mask=L, unmask=L, sti, cli, spend=N, raise=L, chain
void Session::routine(const std::vector<std::string>& w) {
    need(w, 2, "routine VECTOR [STEPS...]");
    RoutineScript s;
    for (size_t i = 2; i < w.size(); ++i) {
        const std::string& t = w[i];
        auto eq = t.find('=');
        std::string name = t.substr(0, eq);
        std::string arg = eq == std::string::npos ? "" : t.substr(eq + 1);
        auto needArg = [&] {
            if (arg.empty()) throw UsageError("routine step " + name + " needs =VALUE");
        };
        if (name == "record") s.recordRegisters();
        else if (name == "eoi1") s.eoiPrimary();
        else if (name == "eoi2") s.eoiSecondary();
        else if (name == "eoi") { needArg(); s.eoiFor(irqLine(arg)); }
        else if (name == "seoi") { needArg(); s.specificEoi(irqLine(arg)); }
        else if (name == "mask") { needArg(); s.maskLine(irqLine(arg)); }
        else if (name == "unmask") { needArg(); s.unmaskLine(irqLine(arg)); }
        else if (name == "sti") s.enableInterrupts();
        else if (name == "cli") s.disableInterrupts();
        else if (name == "spend") {
            needArg();
            uint64_t n = parseNumber(arg, "spend count");
            if (n == 0 || n > 0xFFFF) throw UsageError("spend count must be 1-65535");
            s.spend(uint16_t(n));
        } else if (name == "raise") { needArg(); s.raiseIrq(irqLine(arg)); }
        else if (name == "chain") s.chainToPrevious();
        else throw UsageError("unknown routine step '" + t + "'");
    }
    auto& r = machine_.installRoutine(parseVector(w[1]), s);
    out_ << "routine on " << hex(r.vector, 2) << "h at " << toString(r.entry) << "\n";
}

void Session::show(const std::vector<std::string>& w) {
    need(w, 2, "show vectors|masks|uart|memory|ports|watch|console|routines");
    const std::string& what = w[1];
    std::vector<std::string> rest(w.begin() + 2, w.end());
    if (what == "vectors") showVectors(rest);
    else if (what == "masks" || what == "pic") showMasks();
    else if (what == "uart") showUart(rest);
    else if (what == "memory") showMemory();
    else if (what == "ports") showPorts(rest);
    else if (what == "watch") showWatch(rest);
    else if (what == "break") out_ << "BREAK is " << (machine_.breakState() ? "on" : "off") << "\n";
    else if (what == "ticks") out_ << "timer ticks " << machine_.timerTicks() << ", instructions " << machine_.instructions() << "\n";
    else if (what == "mouse") out_ << "mouse driver calls " << machine_.mouseCalls() << "\n";
    else throw UsageError("unknown thing to show '" + what + "'");
}

void Session::showVectors(const std::vector<std::string>& which) {
    if (!which.empty() && which[0] == "changed") {
        auto changes = diff(snapshot_, machine_.vectors());
        if (changes.empty()) out_ << "no vector changed\n";
        for (const auto& c : changes)
            out_ << "vector " << hex(c.vector, 2) << "h " << toString(c.before) << " -> " << toString(c.after) << "\n";
        return;
    }
    std::vector<uint8_t> list;
    for (const auto& t : which) list.push_back(parseVector(t));
    if (list.empty()) list = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x1B, 0x1C, 0x21, 0x23, 0x2F, 0x33,
                              0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};
    for (uint8_t v : list) out_ << "vector " << hex(v, 2) << "h " << toString(machine_.vector(v)) << "\n";
}

void Session::showMasks() {
    auto s = machine_.pic();
    out_ << "primary   IMR " << hex(s.primary.imr, 2) << " IRR " << hex(s.primary.irr, 2) << " ISR "
         << hex(s.primary.isr, 2) << "\n";
    out_ << "secondary IMR " << hex(s.secondary.imr, 2) << " IRR " << hex(s.secondary.irr, 2) << " ISR "
         << hex(s.secondary.isr, 2) << "\n";
    out_ << "mask word " << hex(s.maskWord(), 4) << "\n";
}

void Session::showUart(const std::vector<std::string>& w) {
    need(w, 1, "show uart BASE");
    uint64_t base = parseNumber(w[0].back() == 'h' || w[0].rfind("0x", 0) == 0 ? w[0] : w[0] + "h", "UART base");
    Uart* u = machine_.uart(uint16_t(base));
    if (!u) throw UsageError("no UART at " + w[0]);
    const auto& r = u->registers();
    out_ << "UART " << hex(u->base(), 3) << "h IER " << hex(r.ier, 2) << " IIR " << hex(r.iir, 2) << " LCR "
         << hex(r.lcr, 2) << " MCR " << hex(r.mcr, 2) << " LSR " << hex(r.lsr, 2) << " MSR " << hex(r.msr, 2)
         << " SCR " << hex(r.scr, 2) << " DLL " << hex(r.dll, 2) << " DLM " << hex(r.dlm, 2) << "\n";
}

void Session::showMemory() {
    for (const auto& b : machine_.memoryChain()) {
        out_ << "MCB " << hex(b.mcb, 4) << " " << (b.last ? 'Z' : 'M') << " owner " << hex(b.owner, 4) << " size "
             << hex(b.paragraphs, 4) << (b.isFree() ? " free" : "") << (b.name.empty() ? "" : " " + b.name) << "\n";
    }
    out_ << "largest free block " << hex(machine_.largestFreeBlock(), 4) << " paragraphs\n";
}

void Session::showPorts(const std::vector<std::string>& w) {
    uint16_t first = 0, last = 0xFFFF;
    if (!w.empty()) {
        auto dash = w[0].find('-');
        first = uint16_t(parseNumber(w[0].substr(0, dash) + "h", "port"));
        last = dash == std::string::npos ? first : uint16_t(parseNumber(w[0].substr(dash + 1) + "h", "port"));
    }
    for (const auto& a : machine_.portLog().forRange(first, last)) {
        out_ << a.instruction << " " << (a.isOut ? "out " : "in  ") << hex(a.port, 4) << " " << hex(a.value, a.width * 2)
             << " at " << toString(a.at) << "\n";
    }
}

void Session::showWatch(const std::vector<std::string>& w) {
    need(w, 1, "show watch VECTOR");
    const auto& watch = machine_.watchVector(parseVector(w[0]));
    for (const auto& c : watch.calls) {
        out_ << "vector " << hex(c.vector, 2) << "h " << (c.hardware ? "IRQ " + std::to_string(c.irq) : "INT")
             << " at instruction " << c.enteredAt << ", stack depth " << c.stackDepth() << " bytes, "
             << (!c.returned() ? "not returned" : c.preservedEverything() ? "all registers preserved" : "registers changed")
             << "\n  entry " << toString(c.entry) << "\n";
        if (c.exit) out_ << "  exit  " << toString(*c.exit) << "\n";
    }
}

}  // namespace pcsim::tool

// Sampling the machine for the trace.
#include "tracer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace pcsim {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

}  // namespace

Tracer::Tracer(TracedDevices devices, const TraceConfig& config, const std::vector<LoadedProgram>& loaded)
    : d_(devices), config_(config) {
    irq_ = trace_.signals_.size();
    for (int l = 0; l < 16; ++l) declare("irq", "irq" + std::to_string(l), 1);
    primary_ = declare("primary", "IRR", 8);
    declare("primary", "ISR", 8);
    declare("primary", "IMR", 8);
    secondary_ = declare("secondary", "IRR", 8);
    declare("secondary", "ISR", 8);
    declare("secondary", "IMR", 8);
    if_ = declare("cpu", "IF", 1);
    bios_ = declare("code", std::string(Trace::kBios), 1);
    dos_ = declare("code", std::string(Trace::kDos), 1);
    for (const auto& c : config_.code) {
        if (!c.name.empty() && !trace_.find("code", c.name)) declare("code", c.name, 1);
    }
    routine_ = declare("code", std::string(Trace::kRoutine), 1);
    other_ = declare("code", std::string(Trace::kOther), 1);
    for (size_t s = bios_; s <= other_; ++s) trace_.codeSignals_.push_back(s);
    port_ = declare("ports", "port", 16);
    value_ = declare("ports", "value", 32);
    write_ = declare("ports", "write", 1);
    accesses_ = declare("ports", "accesses", 32);
    ticks_ = declare("timer", "ticks", 32);

    for (const auto& p : loaded) programLoaded(p);
    trace_.begin_ = d_.cpu.tsc();
    portsSeen_ = d_.ports.all().size();
    d_.lines.takeRaised();
    sample();
}

size_t Tracer::declare(std::string scope, std::string name, unsigned width) {
    trace_.signals_.push_back({std::move(scope), std::move(name), width});
    current_.push_back(0);
    return trace_.signals_.size() - 1;
}

void Tracer::set(uint64_t time, size_t signal, uint32_t value) {
    if (current_[signal] == value) return;
    current_[signal] = value;
    trace_.changes_.push_back({time, signal, value});
}

// A new program's memory is no longer an earlier one's, named or not.
void Tracer::programLoaded(const LoadedProgram& p) {
    std::erase_if(ranges_, [&](const Range& r) { return r.begin < p.end && r.end > p.begin; });
    uint32_t base = uint32_t(p.codeBase) << 4;
    std::vector<Range> added;
    for (const auto& c : config_.code) {
        if (!sameName(c.program, p.name) || c.end <= c.begin) continue;
        size_t signal = c.name.empty() ? kShared : *trace_.find("code", c.name);
        added.push_back({base + c.begin, base + c.end, signal});
    }
    ranges_.insert(ranges_.begin(), added.begin(), added.end());
}

void Tracer::classify(uint32_t linear, size_t& signal, std::string& label) const {
    const RomPoints& rom = d_.rom;
    if (linear >= 0xF0000) {
        bool dos = (linear >= rom.dosCodeBegin.linear() && linear < rom.dosCodeEnd.linear()) ||
                   (linear >= rom.idleLoop.linear() && linear < rom.idleLoop.linear() + 3);
        signal = dos ? dos_ : bios_;
        label = dos ? Trace::kDos : Trace::kBios;
        return;
    }
    if (auto vector = d_.routineAt ? d_.routineAt(linear) : std::nullopt) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "routine on INT %02Xh", *vector);
        signal = routine_;
        label = buf;
        return;
    }
    for (const auto& r : ranges_) {
        if (linear < r.begin || linear >= r.end) continue;
        if (r.signal != kShared) {
            signal = r.signal;
            label = trace_.signals_[r.signal].name;
            return;
        }
        bool callerNamed = code_ != ~size_t(0) && code_ != bios_ && code_ != dos_ && code_ != routine_ &&
                           code_ != other_;
        if (callerNamed) {  // a helper runs as its caller
            signal = code_;
            label = label_;
            return;
        }
        break;
    }
    signal = other_;
    label = Trace::kOther;
}

void Tracer::takePortAccesses() {
    const auto& log = d_.ports.all();
    if (log.size() < portsSeen_) portsSeen_ = 0;  // the log was cleared
    for (; portsSeen_ < log.size(); ++portsSeen_) {
        const PortAccess& a = log[portsSeen_];
        if (a.instruction < trace_.begin_) continue;
        trace_.ports_.push_back({a.instruction, a.port, a.value, a.isOut, code_});
        uint64_t t = std::max(a.instruction, trace_.changes_.empty() ? 0 : trace_.changes_.back().time);
        set(t, port_, a.port);
        set(t, value_, a.value);
        set(t, write_, a.isOut ? 1 : 0);
        set(t, accesses_, uint32_t(trace_.ports_.size()));
    }
}

void Tracer::sample() {
    uint64_t t = d_.cpu.tsc();
    takePortAccesses();
    uint16_t raised = d_.lines.takeRaised();
    for (int l = 0; l < 16; ++l) set(t, irq_ + size_t(l), (raised >> l) & 1);
    PicState s = d_.pic.state();
    set(t, primary_, s.primary.irr);
    set(t, primary_ + 1, s.primary.isr);
    set(t, primary_ + 2, s.primary.imr);
    set(t, secondary_, s.secondary.irr);
    set(t, secondary_ + 1, s.secondary.isr);
    set(t, secondary_ + 2, s.secondary.imr);
    set(t, if_, d_.cpu.interruptsEnabled() ? 1 : 0);
    size_t code = 0;
    std::string label;
    classify(d_.cpu.linearIp(), code, label);
    if (code != code_ || label != label_) {
        if (code_ != ~size_t(0)) set(t, code_, 0);
        set(t, code, 1);
        code_ = code;
        label_ = label;
        trace_.spans_.push_back({code, t, t + 1, label});
    }
    trace_.spans_.back().end = t + 1;
    trace_.end_ = t + 1;
}

void Tracer::timerTicked(uint64_t now) {
    takePortAccesses();
    trace_.ticks_.push_back(now);
    set(now, ticks_, uint32_t(trace_.ticks_.size()));
}

}  // namespace pcsim

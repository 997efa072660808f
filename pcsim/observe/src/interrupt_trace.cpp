// Looking things up in a trace, and its Value Change Dump.
#include "pcsim/interrupt_trace.h"

#include <ostream>

namespace pcsim {

std::optional<size_t> Trace::find(std::string_view scope, std::string_view name) const {
    for (size_t i = 0; i < signals_.size(); ++i)
        if (signals_[i].scope == scope && signals_[i].name == name) return i;
    return std::nullopt;
}

uint32_t Trace::valueAt(size_t signal, uint64_t time) const {
    uint32_t v = 0;
    for (const auto& c : changes_) {
        if (c.time > time) break;
        if (c.signal == signal) v = c.value;
    }
    return v;
}

namespace {

// Identifiers from the printable characters '!' to '~', as VCD writers use.
std::string identifier(size_t n) {
    std::string id;
    do {
        id.push_back(char('!' + n % 94));
        n /= 94;
    } while (n);
    return id;
}

void writeValue(std::ostream& out, const Trace::Signal& s, uint32_t value, const std::string& id) {
    if (s.width == 1) {
        out << (value & 1) << id << '\n';
        return;
    }
    out << 'b';
    bool leading = true;
    for (int bit = int(s.width) - 1; bit >= 0; --bit) {
        bool one = (value >> bit) & 1;
        if (one) leading = false;
        if (!leading || bit == 0) out << (one ? '1' : '0');
    }
    out << ' ' << id << '\n';
}

}  // namespace

void writeVcd(const Trace& trace, std::ostream& out) {
    const auto& signals = trace.signals();
    out << "$comment pcsim trace: one time unit is one instruction $end\n";
    out << "$version pcsim $end\n";
    out << "$timescale 1 ns $end\n";
    out << "$scope module pcsim $end\n";
    std::string scope;
    for (size_t i = 0; i < signals.size(); ++i) {
        const auto& s = signals[i];
        if (s.scope != scope) {
            if (!scope.empty()) out << "$upscope $end\n";
            scope = s.scope;
            out << "$scope module " << scope << " $end\n";
        }
        out << "$var " << (s.width == 1 ? "wire" : "reg") << ' ' << s.width << ' ' << identifier(i) << ' ' << s.name;
        if (s.width > 1) out << " [" << s.width - 1 << ":0]";
        out << " $end\n";
    }
    if (!scope.empty()) out << "$upscope $end\n";
    out << "$upscope $end\n$enddefinitions $end\n";

    out << '#' << trace.begin() << "\n$dumpvars\n";
    for (size_t i = 0; i < signals.size(); ++i)
        writeValue(out, signals[i], trace.valueAt(i, trace.begin()), identifier(i));
    out << "$end\n";
    uint64_t time = trace.begin();
    for (const auto& c : trace.changes()) {
        if (c.time <= trace.begin()) continue;
        if (c.time != time) {
            time = c.time;
            out << '#' << time << '\n';
        }
        writeValue(out, signals[c.signal], c.value, identifier(c.signal));
    }
    if (trace.end() > time) out << '#' << trace.end() << '\n';
}

}  // namespace pcsim

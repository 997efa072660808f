// A trace of the interrupt flow: the IRQ lines' requests, both
// controllers' IRR, ISR and IMR, the processor's IF, which kind of code runs
// (BIOS, DOS, named parts of loaded programs, the scaffold's routines,
// other), the port accesses and the timer ticks, one sample per
// instruction.  writeVcd() gives a Value Change Dump (IEEE 1364, wire and
// reg variables) whose time unit is one instruction; writeTimeline() an
// SVG timing diagram of the same trace.
//
//   std::ifstream map("build/VELOTAR.MAP");
//   std::string error;
//   pcsim::TraceConfig tc;
//   tc.code = pcsim::tracedCodeFromMap(map, "VELOTAR", {"RedirectHandler", "MaskFollower"}, error);
//   m.startTrace(tc);
//   m.raiseIrq(10);
//   m.idle(60000);
//   pcsim::writeVcd(*m.trace(), out);
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pcsim {

// Code of a loaded program that the trace names: offsets [begin, end) as
// its linker counted them, from an EXE's load segment (PSP+10h unless it
// loads high) or from a .COM's PSP.  A range with an empty name is code the named
// parts share (helpers they call): it runs as whatever named code was
// running before it, and as "other" after anything else.
struct TracedCode {
    std::string name;     // the code signal, "RedirectHandler"; empty: shared
    std::string program;  // the program's file name without extension, any case: "VELOTAR"
    uint32_t begin = 0;
    uint32_t end = 0;
    bool operator==(const TracedCode&) const = default;
};

struct TraceConfig {
    std::vector<TracedCode> code;
};

class Trace {
public:
    // A VCD variable: `width` bits, in the scope `scope`.
    struct Signal {
        std::string scope;
        std::string name;
        unsigned width;
    };
    struct Change {
        uint64_t time;
        size_t signal;
        uint32_t value;
    };
    // A stretch of time in which one kind of code ran, with the text the
    // timeline writes on it ("routine on INT 0Dh").
    struct Span {
        size_t signal;
        uint64_t begin;
        uint64_t end;
        std::string label;
    };
    struct PortEvent {
        uint64_t time;
        uint16_t port;
        uint32_t value;
        bool write;
        size_t code;  // the code signal of the code that made the access
    };

    // The fixed signals' names; the code signals are the kinds below, then
    // the names of the configured TracedCode, in their order.
    static constexpr std::string_view kBios = "BIOS", kDos = "DOS", kRoutine = "routine", kOther = "other";

    const std::vector<Signal>& signals() const { return signals_; }
    // In time order, from begin() on; a signal starts at 0 unless it
    // changes at begin().
    const std::vector<Change>& changes() const { return changes_; }
    const std::vector<Span>& spans() const { return spans_; }
    const std::vector<PortEvent>& portEvents() const { return ports_; }
    const std::vector<uint64_t>& ticks() const { return ticks_; }
    uint64_t begin() const { return begin_; }
    // One past the last instruction sampled.
    uint64_t end() const { return end_; }
    std::optional<size_t> find(std::string_view scope, std::string_view name) const;
    // The code signals' indices, in the order they were declared.
    const std::vector<size_t>& codeSignals() const { return codeSignals_; }
    // The value of `signal` at `time`.
    uint32_t valueAt(size_t signal, uint64_t time) const;

private:
    friend class Tracer;
    std::vector<Signal> signals_;
    std::vector<Change> changes_;
    std::vector<Span> spans_;
    std::vector<PortEvent> ports_;
    std::vector<uint64_t> ticks_;
    std::vector<size_t> codeSignals_;
    uint64_t begin_ = 0;
    uint64_t end_ = 0;
};

// The VCD text of `trace`: the same bytes for the same trace.
void writeVcd(const Trace& trace, std::ostream& out);

// An SVG timing diagram of `trace`: a row per signal that changed, code
// spans and the controllers' EOIs and mask writes labelled, timer ticks
// marked, long quiet stretches drawn short.  No script; the same bytes for
// the same trace.
void writeTimeline(const Trace& trace, std::ostream& out);

}  // namespace pcsim

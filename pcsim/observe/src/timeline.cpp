// The trace as an SVG timing diagram: a row per signal that did something,
// time running to the right at a fixed number of pixels per instruction,
// with long quiet stretches cut short.  Every labelled span is a <g
// class="span"> holding a <title>, a <rect> and a <text>, written in time
// order, so that the picture can be checked as well as looked at.
#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pcsim/interrupt_trace.h"

namespace pcsim {

namespace {

constexpr int kLabelColumn = 150;
constexpr int kPixelsPerInstruction = 5;
constexpr uint64_t kLongestDrawnGap = 16;  // instructions; longer gaps are cut
constexpr int kCutWidth = 30;
constexpr int kRowHeight = 26;
constexpr int kLaneHeight = 16;
constexpr int kTop = 28;
constexpr int kCharWidth = 7;  // 11px monospace, rounded up

const char* const kPalette[] = {"#d32f2f", "#1976d2", "#388e3c", "#f57c00", "#7b1fa2", "#00838f"};

std::string hex(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Instruction counts to x positions: linear, except across cut gaps.
class TimeAxis {
public:
    TimeAxis(const std::set<uint64_t>& keys) : keys_(keys.begin(), keys.end()) {
        int x = kLabelColumn;
        for (size_t i = 0; i < keys_.size(); ++i) {
            xs_.push_back(x);
            if (i + 1 < keys_.size()) x += width(keys_[i + 1] - keys_[i]);
        }
    }
    int at(uint64_t t) const {
        auto it = std::upper_bound(keys_.begin(), keys_.end(), t);
        if (it == keys_.begin()) return xs_.front();
        size_t i = size_t(it - keys_.begin()) - 1;
        if (i + 1 >= keys_.size()) return xs_.back();
        uint64_t gap = keys_[i + 1] - keys_[i];
        return xs_[i] + int(uint64_t(width(gap)) * (t - keys_[i]) / gap);
    }
    int right() const { return xs_.back(); }
    // The cut gaps: their first instruction and their length.
    std::vector<std::pair<uint64_t, uint64_t>> cuts() const {
        std::vector<std::pair<uint64_t, uint64_t>> out;
        for (size_t i = 0; i + 1 < keys_.size(); ++i)
            if (keys_[i + 1] - keys_[i] > kLongestDrawnGap) out.push_back({keys_[i], keys_[i + 1] - keys_[i]});
        return out;
    }

private:
    static int width(uint64_t gap) { return gap > kLongestDrawnGap ? kCutWidth : int(gap) * kPixelsPerInstruction; }
    std::vector<uint64_t> keys_;
    std::vector<int> xs_;
};

// A box on a row, with a text on it or at its right ("EOI A0h" beside the
// access's mark), lifted to the first lane where the text covers no other.
struct Mark {
    uint64_t time;
    int x, width;
    std::string fill, label;
    bool textBeside = false;
    int row = 0, lane = 0;
};

struct Row {
    std::string name;
    int lanes = 1;
    int y = 0;
    int height() const { return kRowHeight + (lanes - 1) * kLaneHeight; }
    int baseline() const { return y + height() - 4; }
};

// What the timeline writes on a port access: the controllers' EOIs, and
// mask writes by named code (a program following masks).
std::string portLabel(const Trace& trace, const Trace::PortEvent& p) {
    if (!p.write) return "";
    bool command = p.port == 0x20 || p.port == 0xA0, mask = p.port == 0x21 || p.port == 0xA1;
    uint32_t v = p.value & 0xFF;
    if (command && (v == 0x20 || (v & 0xF8) == 0x60)) return "EOI " + hex(p.port, 2) + "h";
    if (!mask || p.code >= trace.signals().size()) return "";
    const auto& code = trace.signals()[p.code].name;
    bool named = code != Trace::kBios && code != Trace::kDos && code != Trace::kRoutine && code != Trace::kOther;
    return named ? "mask follow" : "";
}

// The rows and what is on them.
class Layout {
public:
    Layout(const Trace& trace, const TimeAxis& axis) : trace_(trace), axis_(axis) {
        addRequests();
        addRegisters();
        addCode();
        addPorts();
        int y = kTop;
        for (auto& r : rows_) {
            r.y = y;
            y += r.height();
        }
        bottom_ = y;
        std::stable_sort(marks_.begin(), marks_.end(), [](const Mark& a, const Mark& b) { return a.time < b.time; });
    }
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<Mark>& marks() const { return marks_; }
    int bottom() const { return bottom_; }

private:
    void row(std::string name) { rows_.push_back({std::move(name)}); }
    void place(Mark m) {
        m.row = int(rows_.size() - 1);
        int textEnd = m.x + std::max(m.width, int(m.label.size()) * kCharWidth + (m.textBeside ? 6 : 4));
        for (m.lane = 0; laneEnd_.count({m.row, m.lane}) && laneEnd_[{m.row, m.lane}] > m.x; ++m.lane) {
        }
        laneEnd_[{m.row, m.lane}] = textEnd;
        rows_.back().lanes = std::max(rows_.back().lanes, m.lane + 1);
        marks_.push_back(std::move(m));
    }
    int span(uint64_t from, uint64_t to) const { return std::max(2, axis_.at(to) - axis_.at(from)); }

    // The request lines that were raised: a pulse each time.
    void addRequests() {
        const auto& signals = trace_.signals();
        for (size_t s = 0; s < signals.size(); ++s) {
            if (signals[s].scope != "irq") continue;
            bool used = false;
            for (const auto& c : trace_.changes()) {
                if (c.signal != s || !c.value) continue;
                if (!used) row("IRQ " + signals[s].name.substr(3));
                used = true;
                place({c.time, axis_.at(c.time), 4, "#000000", ""});
            }
        }
    }

    // The registers and IF that changed: their value from change to change.
    void addRegisters() {
        const auto& signals = trace_.signals();
        for (size_t s = 0; s < signals.size(); ++s) {
            const auto& sig = signals[s];
            if (sig.scope != "primary" && sig.scope != "secondary" && sig.scope != "cpu") continue;
            std::vector<std::pair<uint64_t, uint32_t>> values{{trace_.begin(), trace_.valueAt(s, trace_.begin())}};
            for (const auto& c : trace_.changes())
                if (c.signal == s && c.time > trace_.begin()) values.push_back({c.time, c.value});
            if (values.size() < 2) continue;
            row(sig.scope == "cpu" ? sig.name : sig.scope + " " + sig.name);
            bool flag = sig.width == 1;
            for (size_t i = 0; i < values.size(); ++i) {
                auto [from, value] = values[i];
                uint64_t to = i + 1 < values.size() ? values[i + 1].first : trace_.end();
                if (flag && !value) continue;
                place({from, axis_.at(from), span(from, to), flag ? "#616161" : "#eceff1", flag ? "" : hex(value, 2)});
            }
        }
    }

    // The kinds of code that ran: a span each time, labelled where the
    // label fits and on the first span that has it.
    void addCode() {
        const auto& code = trace_.codeSignals();
        for (size_t k = 0; k < code.size(); ++k) {
            bool ran = std::any_of(trace_.spans().begin(), trace_.spans().end(),
                                   [&](const Trace::Span& sp) { return sp.signal == code[k]; });
            if (!ran) continue;
            row(trace_.signals()[code[k]].name);
            const char* fill = kPalette[k % (sizeof kPalette / sizeof kPalette[0])];
            std::set<std::string> labelled;
            for (const auto& sp : trace_.spans()) {
                if (sp.signal != code[k]) continue;
                int w = span(sp.begin, sp.end);
                bool label = int(sp.label.size()) * kCharWidth + 4 <= w || labelled.insert(sp.label).second;
                place({sp.begin, axis_.at(sp.begin), w, fill, label ? sp.label : ""});
            }
        }
    }

    // The port accesses: a mark each, the EOIs and mask writes labelled.
    void addPorts() {
        if (trace_.portEvents().empty()) return;
        row("ports");
        for (const auto& p : trace_.portEvents()) {
            std::string label = portLabel(trace_, p);
            place(
                {p.time, axis_.at(p.time), label.empty() ? 2 : 4, label.empty() ? "#9e9e9e" : "#000000", label, true});
        }
    }

    const Trace& trace_;
    const TimeAxis& axis_;
    std::vector<Row> rows_;
    std::vector<Mark> marks_;
    std::map<std::pair<int, int>, int> laneEnd_;  // (row, lane) -> where its last text ends
    int bottom_ = 0;
};

void drawMark(const Mark& m, const Row& r, std::ostream& out) {
    int top = r.baseline() - 12 - m.lane * kLaneHeight;
    std::string rect = "<rect x=\"" + std::to_string(m.x) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
                       std::to_string(m.width) + "\" height=\"12\" fill=\"" + m.fill + "\"/>";
    if (m.label.empty()) {
        out << rect << "\n";
        return;
    }
    out << "<g class=\"span\"><title>" << escaped(m.label) << "</title>" << rect << "<text x=\""
        << m.x + (m.textBeside ? m.width + 2 : 2) << "\" y=\"" << top + 10 << "\">" << escaped(m.label)
        << "</text></g>\n";
}

}  // namespace

void writeTimeline(const Trace& trace, std::ostream& out) {
    std::set<uint64_t> keys{trace.begin(), trace.end()};
    for (const auto& c : trace.changes()) keys.insert(std::max(c.time, trace.begin()));
    const TimeAxis axis(keys);
    const Layout layout(trace, axis);
    const int bottom = layout.bottom(), width = axis.right() + 120, height = bottom + 30;

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"monospace\" font-size=\"11\">\n";
    out << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
    for (const auto& r : layout.rows()) {
        out << "<text x=\"6\" y=\"" << r.baseline() - 5 << "\">" << escaped(r.name) << "</text>\n";
        out << "<line x1=\"" << kLabelColumn << "\" y1=\"" << r.baseline() << "\" x2=\"" << axis.right() << "\" y2=\""
            << r.baseline() << "\" stroke=\"#cfd8dc\"/>\n";
    }
    for (uint64_t t : trace.ticks()) {
        int x = axis.at(t);
        out << "<line class=\"tick\" x1=\"" << x << "\" y1=\"" << kTop - 10 << "\" x2=\"" << x << "\" y2=\"" << bottom
            << "\" stroke=\"#ff9800\" stroke-dasharray=\"3,3\"/>\n";
        out << "<text x=\"" << x + 3 << "\" y=\"" << kTop - 14 << "\" fill=\"#e65100\">timer tick</text>\n";
    }
    // Cut gaps: a white band through the rows' lines, and the number of
    // instructions left out.
    for (auto [from, length] : axis.cuts()) {
        int x = axis.at(from) + kCutWidth / 2 - 2;
        out << "<rect x=\"" << x << "\" y=\"" << kTop - 8 << "\" width=\"4\" height=\"" << bottom - kTop + 8
            << "\" fill=\"#ffffff\"/>\n";
        out << "<text x=\"" << x + 2 << "\" y=\"" << bottom + 12 << "\" text-anchor=\"middle\" fill=\"#607d8b\">+"
            << length << "</text>\n";
    }
    for (const auto& m : layout.marks()) drawMark(m, layout.rows()[size_t(m.row)], out);
    out << "<text x=\"" << kLabelColumn << "\" y=\"" << height - 4 << "\">instruction " << trace.begin() << "</text>\n";
    out << "<text x=\"" << axis.right() << "\" y=\"" << height - 4 << "\" text-anchor=\"end\">instruction "
        << trace.end() << "</text>\n";
    out << "</svg>\n";
}

}  // namespace pcsim

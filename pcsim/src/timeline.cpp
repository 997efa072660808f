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
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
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

// A box with a text on a row, in the lane where it does not cover another.
struct Mark {
    uint64_t time;
    int x, width, row, lane;
    std::string fill, label;
};

struct Row {
    std::string name;
    int lanes = 1;
    int y = 0;
};

// What the timeline writes on a port access: the controllers' EOIs, and
// mask writes by named code (a program following masks).
std::string portLabel(const Trace& trace, const Trace::PortEvent& p) {
    if (!p.write) return "";
    bool command = p.port == 0x20 || p.port == 0xA0, mask = p.port == 0x21 || p.port == 0xA1;
    uint32_t v = p.value & 0xFF;
    if (command && (v == 0x20 || (v & 0xF8) == 0x60)) return "EOI " + hex(p.port, 2) + "h";
    const auto& code = trace.signals()[p.code].name;
    bool named = code != Trace::kBios && code != Trace::kDos && code != Trace::kRoutine && code != Trace::kOther;
    if (mask && named) return "mask follow";
    return "";
}

}  // namespace

void writeTimeline(const Trace& trace, std::ostream& out) {
    const auto& signals = trace.signals();
    std::set<uint64_t> keys{trace.begin(), trace.end()};
    for (const auto& c : trace.changes()) keys.insert(std::max(c.time, trace.begin()));
    TimeAxis axis(keys);

    std::vector<Row> rows;
    std::vector<Mark> marks;
    auto lastLaneEnd = std::map<std::pair<int, int>, int>();
    auto place = [&](Mark m) {
        int textEnd = m.x + std::max(m.width, int(m.label.size()) * kCharWidth + 4);
        for (m.lane = 0;; ++m.lane) {
            auto key = std::make_pair(m.row, m.lane);
            if (!lastLaneEnd.count(key) || lastLaneEnd[key] <= m.x) {
                lastLaneEnd[key] = textEnd;
                break;
            }
        }
        rows[size_t(m.row)].lanes = std::max(rows[size_t(m.row)].lanes, m.lane + 1);
        marks.push_back(std::move(m));
    };

    // The request lines that were raised: a pulse each time.
    for (size_t s = 0; s < signals.size(); ++s) {
        if (signals[s].scope != "irq") continue;
        bool used = false;
        for (const auto& c : trace.changes())
            if (c.signal == s && c.value) {
                if (!used) rows.push_back({"IRQ " + signals[s].name.substr(3)});
                used = true;
                place({c.time, axis.at(c.time), 4, int(rows.size() - 1), 0, "#000000", ""});
            }
    }
    // The registers and IF that changed: their value from change to change.
    for (size_t s = 0; s < signals.size(); ++s) {
        const auto& sig = signals[s];
        if (sig.scope != "primary" && sig.scope != "secondary" && sig.scope != "cpu") continue;
        std::vector<std::pair<uint64_t, uint32_t>> values{{trace.begin(), trace.valueAt(s, trace.begin())}};
        for (const auto& c : trace.changes())
            if (c.signal == s && c.time > trace.begin()) values.push_back({c.time, c.value});
        if (values.size() < 2) continue;
        rows.push_back({sig.scope == "cpu" ? sig.name : sig.scope + " " + sig.name});
        for (size_t i = 0; i < values.size(); ++i) {
            auto [from, value] = values[i];
            uint64_t to = i + 1 < values.size() ? values[i + 1].first : trace.end();
            bool flag = sig.width == 1;
            if (flag && !value) continue;
            int x = axis.at(from);
            place({from, x, std::max(2, axis.at(to) - x), int(rows.size() - 1), 0, flag ? "#616161" : "#eceff1",
                   flag ? "" : hex(value, 2)});
        }
    }
    // The kinds of code that ran, each span labelled.
    const auto& code = trace.codeSignals();
    for (size_t k = 0; k < code.size(); ++k) {
        bool ran = std::any_of(trace.spans().begin(), trace.spans().end(),
                               [&](const Trace::Span& sp) { return sp.signal == code[k]; });
        if (!ran) continue;
        rows.push_back({signals[code[k]].name});
        const char* fill = kPalette[k % (sizeof kPalette / sizeof kPalette[0])];
        std::set<std::string> labelled;
        for (const auto& sp : trace.spans()) {
            if (sp.signal != code[k]) continue;
            int x = axis.at(sp.begin), w = std::max(2, axis.at(sp.end) - x);
            // A label where it fits, and on the first span that has it.
            bool label = int(sp.label.size()) * kCharWidth + 4 <= w || labelled.insert(sp.label).second;
            place({sp.begin, x, w, int(rows.size() - 1), 0, fill, label ? sp.label : ""});
        }
    }
    // The port accesses: a tick each, the EOIs and mask writes labelled.
    if (!trace.portEvents().empty()) {
        rows.push_back({"ports"});
        for (const auto& p : trace.portEvents()) {
            std::string label = portLabel(trace, p);
            place({p.time, axis.at(p.time), label.empty() ? 2 : 4, int(rows.size() - 1), 0,
                   label.empty() ? "#9e9e9e" : "#000000", label});
        }
    }

    int y = kTop;
    for (auto& r : rows) {
        r.y = y;
        y += kRowHeight + (r.lanes - 1) * kLaneHeight;
    }
    const int width = axis.right() + 120, height = y + 30;

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"monospace\" font-size=\"11\">\n";
    out << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
    for (const auto& r : rows) {
        int h = kRowHeight + (r.lanes - 1) * kLaneHeight;
        out << "<text x=\"6\" y=\"" << r.y + h - 9 << "\">" << escaped(r.name) << "</text>\n";
        out << "<line x1=\"" << kLabelColumn << "\" y1=\"" << r.y + h - 4 << "\" x2=\"" << axis.right() << "\" y2=\""
            << r.y + h - 4 << "\" stroke=\"#cfd8dc\"/>\n";
    }
    for (uint64_t t : trace.ticks()) {
        int x = axis.at(t);
        out << "<line class=\"tick\" x1=\"" << x << "\" y1=\"" << kTop - 10 << "\" x2=\"" << x << "\" y2=\"" << y
            << "\" stroke=\"#ff9800\" stroke-dasharray=\"3,3\"/>\n";
        out << "<text x=\"" << x + 3 << "\" y=\"" << kTop - 14 << "\" fill=\"#e65100\">timer tick</text>\n";
    }
    // Cut gaps: a white band with the number of instructions left out.
    for (auto [from, length] : axis.cuts()) {
        int x = axis.at(from) + kCutWidth / 2 - 2;
        out << "<rect x=\"" << x << "\" y=\"" << kTop - 8 << "\" width=\"4\" height=\"" << y - kTop + 8
            << "\" fill=\"#ffffff\"/>\n";
        out << "<text x=\"" << x + 2 << "\" y=\"" << y + 12 << "\" text-anchor=\"middle\" fill=\"#607d8b\">+" << length
            << "</text>\n";
    }
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.time < b.time; });
    for (const auto& m : marks) {
        const Row& r = rows[size_t(m.row)];
        int base = r.y + kRowHeight + (r.lanes - 1) * kLaneHeight - 4;  // the row's line
        int top = base - 12 - m.lane * kLaneHeight;
        if (m.label.empty() || m.label == "-") {
            out << "<rect x=\"" << m.x << "\" y=\"" << top << "\" width=\"" << m.width << "\" height=\"12\" fill=\""
                << m.fill << "\"/>\n";
            continue;
        }
        bool box = m.fill != "#000000";
        out << "<g class=\"span\"><title>" << escaped(m.label) << "</title>";
        out << "<rect x=\"" << m.x << "\" y=\"" << top << "\" width=\"" << m.width << "\" height=\"12\" fill=\""
            << m.fill << "\"/>";
        out << "<text x=\"" << m.x + (box ? 2 : 6) << "\" y=\"" << top + 10 << "\">" << escaped(m.label)
            << "</text></g>\n";
    }
    out << "<text x=\"" << kLabelColumn << "\" y=\"" << height - 4 << "\">instruction " << trace.begin()
        << "</text>\n";
    out << "<text x=\"" << axis.right() << "\" y=\"" << height - 4 << "\" text-anchor=\"end\">instruction "
        << trace.end() << "</text>\n";
    out << "</svg>\n";
}

}  // namespace pcsim

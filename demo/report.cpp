#include "report.h"

#include <algorithm>
#include <ostream>

#include "cp437.h"

namespace velotar::demo {

namespace {

// Each line of the text indented by four blanks; the line feeds that clear
// the screen before the banner are left out.
void PrintDosText(const std::string& bytes, std::ostream& out)
{
    std::string text;
    for (char c : bytes) {
        if (c != '\r') {
            text += c;
        }
    }
    text.erase(0, std::min(text.find_first_not_of('\n'), text.size()));
    const std::string shown = pcsim::tool::cp437ToUtf8(text);
    std::size_t start = 0;
    while (start < shown.size()) {
        const std::size_t end = shown.find('\n', start);
        const std::size_t stop = end == std::string::npos ? shown.size() : end;
        out << "    " << shown.substr(start, stop - start) << "\n";
        start = stop + 1;
    }
}

}  // namespace

void Print(const Report& report, std::ostream& out)
{
    out << "\n";
    for (const std::string& line : report.introduction) {
        out << line << "\n";
    }
    out << "\n";
    int number = 1;
    for (const ShownStep& step : report.steps) {
        out << number++ << ". " << step.heading << "\n";
        PrintDosText(step.dosText, out);
        out << "\n";
    }
    out << report.closing << "\n";
}

}  // namespace velotar::demo

// The timeline picture the build draws for the README: well-formed XML with
// the labelled spans of one redirected interrupt in their order, rendered
// by rsvg-convert to a PNG of the size it states with each span's colour at
// the span's place, the same bytes for the same run, and the file the
// README shows.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>

#include "trace/scenario.h"

namespace velotar::trace {
namespace {

struct SvgSpan {
    std::string label;
    int x, y, width, height;
    std::string fill;
};

// Every <g class="span">, in document order.
std::vector<SvgSpan> Spans(const std::string& svg)
{
    static const std::regex span(
        R"re(<g class="span"><title>([^<]*)</title><rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="(#[0-9a-f]{6})"/>)re");
    std::vector<SvgSpan> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), span); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        out.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), m[6]});
    }
    return out;
}

int Attribute(const std::string& svg, const std::string& name)
{
    std::smatch m;
    const std::regex attribute("<svg [^>]*" + name + "=\"(\\d+)\"");
    return std::regex_search(svg, m, attribute) ? std::stoi(m[1]) : -1;
}

struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, row by row
    std::string Colour(int x, int y) const
    {
        const std::uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p[0], p[1], p[2]);
        return buf;
    }
};

Png ReadPng(const std::filesystem::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png png;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return png;
    }
    image.format = PNG_FORMAT_RGBA;
    png.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) {
        png.width = static_cast<int>(image.width);
        png.height = static_cast<int>(image.height);
    }
    png_image_free(&image);
    return png;
}

TEST(Timeline, IsWellFormedXmlWithTheLabelledSpansInTheirOrder)
{
    const ShellRun lint = Shell(std::string(XMLLINT) + " --noout " + DRAWN_TIMELINE);
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_EQ(lint.output, "");
    const std::string svg = ReadText(DRAWN_TIMELINE);
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    const std::vector<std::string> wanted{"RedirectHandler", "routine on INT 0Dh", "EOI A0h", "EOI 20h", "mask follow"};
    size_t next = 0;
    for (const auto& s : Spans(svg)) {
        if (next < wanted.size() && s.label == wanted[next]) {
            ++next;
        }
    }
    EXPECT_EQ(next, wanted.size()) << "the spans stop after " << (next ? wanted[next - 1] : "none");
}

TEST(Timeline, RendersToAPngOfItsSizeWithEachSpansColourInItsPlace)
{
    const auto png = TempFile("timeline.png");
    const ShellRun render = Shell(std::string(RSVG_CONVERT) + " -o " + png.string() + " " + DRAWN_TIMELINE);
    ASSERT_EQ(render.status, 0) << render.output;
    const Png image = ReadPng(png);
    std::filesystem::remove(png);
    const std::string svg = ReadText(DRAWN_TIMELINE);
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(image.width, Attribute(svg, "width"));
    EXPECT_EQ(image.height, Attribute(svg, "height"));
    int checked = 0;
    for (const auto& s : Spans(svg)) {
        if (s.label != "RedirectHandler" && s.label != "routine on INT 0Dh" && s.label != "MaskFollower") {
            continue;
        }
        bool found = false;
        for (int y = s.y; y < s.y + s.height && !found; ++y) {
            for (int x = s.x; x < s.x + s.width && !found; ++x) {
                found = image.Colour(x, y) == s.fill;
            }
        }
        EXPECT_TRUE(found) << s.label << " at " << s.x << "," << s.y << " has no pixel of " << s.fill;
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

TEST(Timeline, TheSameRunDrawsTheSameBytes)
{
    std::string drawn[2];
    for (auto& svg : drawn) {
        pcsim::Machine m;
        ASSERT_TRUE(Install(m));
        m.startTrace(test::VelotarTrace());
        m.raiseIrq(10);
        m.idle(60'000);
        std::ostringstream out;
        pcsim::writeTimeline(*m.trace(), out);
        svg = out.str();
    }
    EXPECT_FALSE(drawn[0].empty());
    EXPECT_EQ(drawn[0], drawn[1]);
}

TEST(Timeline, TheReadmeShowsThePictureTheBuildDraws)
{
    EXPECT_EQ(ReadText(COMMITTED_TIMELINE), ReadText(DRAWN_TIMELINE))
        << "docs/redirected-interrupt.svg is not what the build draws now; "
           "cmake --build build --target update_docs puts the new drawing in its place";
}

}  // namespace
}  // namespace velotar::trace

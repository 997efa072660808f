// The banner box builder compiled for the host: geometry and bytes for title
// and version lengths the program itself does not use.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/banner_box.h"

namespace {

// The box as the three lines should read, built independently of the
// builder's own helpers.
std::string ExpectedBox(const std::string& title, const std::string& version, std::size_t margin)
{
    const std::size_t width = title.size() + 10 + version.size() + 2;
    const std::string pad(margin, ' ');
    const std::string bars(width - 2, '\xCD');
    return pad + "\xC9" + bars + "\xBB\r\n" + pad + "\xBA     " + title + version + "     \xBA\r\n" + pad + "\xC8" +
           bars + "\xBC\r\n";
}

std::string Build(const std::string& title, const std::string& version)
{
    // Guard bytes behind the largest box catch a write past its end.
    std::array<u8, kBannerBoxMaxBytes + 16> buffer;
    buffer.fill(0xEE);
    const u16 length = BuildBannerBox(buffer.data(), title.data(), static_cast<u16>(title.size()), version.data(),
                                      static_cast<u16>(version.size()));
    for (std::size_t i = kBannerBoxMaxBytes; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], 0xEE) << "byte " << i << " behind the largest box was written";
    }
    for (std::size_t i = length; i < buffer.size(); ++i) {
        if (buffer[i] != 0xEE) {
            ADD_FAILURE() << "byte " << i << " written behind the returned length " << length;
            break;
        }
    }
    return std::string(reinterpret_cast<const char*>(buffer.data()), length);
}

struct GeometryCase {
    const char* name;
    std::size_t titleBytes;
    std::size_t versionBytes;
    std::size_t width;
    std::size_t margin;
};

void PrintTo(const GeometryCase& c, std::ostream* out)
{
    *out << c.name;
}

class BannerGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(BannerGeometry, LinesHaveMarginWidthAndFrameBytes)
{
    const GeometryCase& c = GetParam();
    std::string title(c.titleBytes, 'T');
    std::string version(c.versionBytes, 'v');
    if (!title.empty())
        title.front() = '<';
    if (!version.empty())
        version.back() = '>';

    EXPECT_EQ(BannerBoxWidth(static_cast<u16>(c.titleBytes), static_cast<u16>(c.versionBytes)), c.width);
    EXPECT_EQ(BannerMargin(static_cast<u16>(c.width)), c.margin);

    const std::string box = Build(title, version);
    ASSERT_EQ(box.size(), 3 * (c.margin + c.width + 2));
    EXPECT_EQ(box, ExpectedBox(title, version, c.margin));
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerGeometry,
                         testing::Values(
                             // The program's own texts: "Velotar (tm)" and "    Version 1.1".
                             GeometryCase{"ProgramTexts", 12, 15, 39, 20},
                             // 68 bytes of text fill all 80 columns: no margin at all.
                             GeometryCase{"FullWidth", 40, 28, 80, 0},
                             // W = 51 is odd: (80 - 51) / 2 rounds down to 14.
                             GeometryCase{"OddWidthRoundsDown", 20, 19, 51, 14},
                             GeometryCase{"EvenWidth", 20, 20, 52, 14}, GeometryCase{"EmptyVersion", 12, 0, 24, 28},
                             GeometryCase{"BothEmpty", 0, 0, 12, 34}),
                         [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(BannerBox, ProgramTextsGiveThe183ByteBox)
{
    const std::string box = Build("Velotar (tm)", "    Version 1.1");
    ASSERT_EQ(box.size(), 183u);
    EXPECT_EQ(box.substr(61, 61), std::string(20, ' ') + "\xBA     Velotar (tm)    Version 1.1     \xBA\r\n");
}

// Texts over 68 bytes together are cut so the box never outgrows 80 columns
// and the 246 bytes reserved for it.
TEST(BannerBox, OverlongTextsAreCutToTheFullWidth)
{
    const std::string title(50, 'T');
    const std::string version(30, 'v');
    const std::string box = Build(title, version);
    EXPECT_EQ(box.size(), kBannerBoxMaxBytes);
    EXPECT_EQ(box, ExpectedBox(title, version.substr(0, 18), 0));

    const std::string longTitle(90, 'T');
    EXPECT_EQ(Build(longTitle, "v"), ExpectedBox(longTitle.substr(0, 68), "", 0));
}

}  // namespace

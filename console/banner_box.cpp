// The banner box builder; no machine access, so the host tests compile it too.
#include "console/banner_box.h"

namespace {

// Appends count copies of byte at out; returns the position behind them.
u8* Fill(u8* out, u8 byte, u16 count)
{
    for (u16 i = 0; i < count; ++i) {
        out[i] = byte;
    }
    return out + count;
}

u8* Copy(u8* out, const char* text, u16 length)
{
    for (u16 i = 0; i < length; ++i) {
        out[i] = static_cast<u8>(text[i]);
    }
    return out + length;
}

u8* LineEnd(u8* out)
{
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// One frame line: margin, left corner, W-2 bars, right corner, CR LF.
u8* FrameLine(u8* out, u16 margin, u16 width, u8 left, u8 right)
{
    out = Fill(out, ' ', margin);
    *out++ = left;
    out = Fill(out, kBoxHorizontal, static_cast<u16>(width - 2));
    *out++ = right;
    return LineEnd(out);
}

}  // namespace

u16 BuildBannerBox(u8* buffer, const char* title, u16 titleLength, const char* version, u16 versionLength)
{
    if (titleLength > kBannerTextsMaxBytes) {
        titleLength = kBannerTextsMaxBytes;
    }
    if (versionLength > kBannerTextsMaxBytes - titleLength) {
        versionLength = static_cast<u16>(kBannerTextsMaxBytes - titleLength);
    }
    const u16 width = BannerBoxWidth(titleLength, versionLength);
    const u16 margin = BannerMargin(width);

    u8* out = FrameLine(buffer, margin, width, kBoxTopLeft, kBoxTopRight);

    out = Fill(out, ' ', margin);
    *out++ = kBoxVertical;
    out = Fill(out, ' ', kBannerInnerBlanks);
    out = Copy(out, title, titleLength);
    out = Copy(out, version, versionLength);
    out = Fill(out, ' ', kBannerInnerBlanks);
    *out++ = kBoxVertical;
    out = LineEnd(out);

    out = FrameLine(out, margin, width, kBoxBottomLeft, kBoxBottomRight);
    return static_cast<u16>(out - buffer);
}

// The start-up banner: a double-line box around the title and the version,
// then the notice line.
#include "console/banner_box.h"
#include "console/console.h"
#include "console/notice_line.h"
#include "console/stored_text.h"
#include "machine/machine.h"
#include "version.h"

constinit const StoredText<12> bannerTitle = MakeStoredText("Velotar (tm)");
// VELOTAR_VERSION comes from the build (version.h.in).
static constexpr char kVersionLine[] = "    Version " VELOTAR_VERSION;
constinit const StoredText<sizeof kVersionLine - 1> versionText = MakeStoredText(kVersionLine);

static_assert(sizeof(bannerTitle) == 12 + 2);
static_assert(sizeof(bannerTitle.text) + sizeof(versionText.text) <= kBannerTextsMaxBytes);
static_assert(kBannerBoxMaxBytes <= kWorkBufferBytes);

// Writes the box (183 bytes with these texts) and then the 84-byte notice
// line, each with one write to standard output. Overwrites workBuffer.
void ShowBanner()
{
    const u16 boxBytes = BuildBannerBox(workBuffer, bannerTitle.text, bannerTitle.length, versionText.text,
                                        versionText.length);
    WriteHandle(1, workBuffer, boxBytes);
    WriteHandle(1, noticeLine, kNoticeLineBytes);
}

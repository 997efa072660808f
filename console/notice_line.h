// The line under the banner: CR LF, the 78-byte notice (resident/notice.txt,
// the same text the resident signature carries after "Velotar "), CR LF CR LF.
#pragma once

#include "machine/types.h"

inline constexpr u16 kNoticeBytes = 78;
inline constexpr u16 kNoticeLineBytes = 2 + kNoticeBytes + 4;

// notice_line.asm
extern "C" const char noticeLine[kNoticeLineBytes];

// The line under the banner: CR LF, the notice (resident/notice.txt, the same
// text the resident signature carries after "Velotar "), CR LF CR LF.
#pragma once

#include "machine/types.h"
#include "resident/resident_block.h"

inline constexpr u16 kNoticeLineBytes = 2 + kNoticeLength + 4;

// notice_line.asm
extern "C" const char noticeLine[kNoticeLineBytes];

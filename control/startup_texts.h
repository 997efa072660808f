// The texts with which StartUp ends the program through ErrorExit.
#pragma once

#include "machine/types.h"

inline constexpr u16 kEnvironmentErrorBytes = 128;
inline constexpr u16 kSwitchErrorBytes = 159;
inline constexpr u16 kUsageTextBytes = 758;

extern const char environmentErrorText[kEnvironmentErrorBytes + 1];
extern const char switchErrorText[kSwitchErrorBytes + 1];
extern const char usageText[kUsageTextBytes + 1];

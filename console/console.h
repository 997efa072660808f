// Console output, the banner, the keyboard and the break guards.
#pragma once

#include "common/console_writer.h"
#include "console/fixed_text.h"
#include "machine/types.h"

inline constexpr unsigned kWorkBufferBytes = 256;

// The banner is built here; the switch parser later parses switch text here.
extern u8 workBuffer[kWorkBufferBytes];

// Each routine that writes a text takes it with its length. A FixedText
// goes through the overload, which only passes its bytes and length on.

// common/console_writer.h, and its FixedText overload.
template <u16 Length>
[[gnu::always_inline]] inline void ConsoleWriter(const FixedText<Length>& text)
{
    ConsoleWriter(text.bytes, Length);
}

// banner.cpp
void ShowBanner();

// keyboard.cpp
void KeyboardProbe();
void WaitKey();
void PressAnyKey(const char* text, u16 length);
template <u16 Length>
[[gnu::always_inline]] inline void PressAnyKey(const FixedText<Length>& text)
{
    PressAnyKey(text.bytes, Length);
}

// break_guard.cpp
void BreakGuardOn();
void BreakGuardOff();

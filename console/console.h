// Console output, the banner, the keyboard and the break guards.
#pragma once

#include "machine/types.h"

inline constexpr unsigned kWorkBufferBytes = 256;

// The banner is built here; the switch parser later parses switch text here.
extern u8 workBuffer[kWorkBufferBytes];

// console_writer.cpp
void ConsoleWriter(const char* text, u16 length);
void WriteChar(u8 byte);
void ClearScreen();
void WriteDecimalIrq(u8 irq);

// banner.cpp
void ShowBanner();

// keyboard.cpp
void KeyboardProbe();
u16 WaitKey();
void PressAnyKey(const char* text, u16 length);

// break_guard.cpp
void BreakGuardOn();
void BreakGuardOff();

// The three texts that end the program without a prompt after a condition
// found in the system, each closed by the "$" that PrintString stops at.
// Each one's exit code is its number here; FatalMessage holds them from
// code 1 on.
#pragma once

inline constexpr unsigned kFatalAlreadyInstalled = 1;
inline constexpr unsigned kFatalNoIdentifier = 2;
inline constexpr unsigned kFatalNotInstalled = 3;
inline constexpr unsigned kFatalMessageCount = 3;

// FatalMessage[code - 1]. The entry stub's refusal of DOS 1 is no exit
// code and not in the table: it prints fatalMessageOldDos (in
// fatal_message.cpp) itself, before any C++ runs.
extern const char* const FatalMessage[kFatalMessageCount];

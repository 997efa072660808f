// The four texts that end the program without a prompt, each closed by the
// "$" that PrintString stops at. The index is the exit code for 1-3.
#pragma once

inline constexpr unsigned kFatalMessageCount = 4;
inline constexpr unsigned kFatalOldDos = 0;
inline constexpr unsigned kFatalAlreadyInstalled = 1;
inline constexpr unsigned kFatalNoIdentifier = 2;
inline constexpr unsigned kFatalNotInstalled = 3;

// Index 0 is the entry stub's: it refuses DOS 1 with this text before any C++
// runs (fatalMessageOldDos, in fatal_message.cpp).
extern const char* const FatalMessage[kFatalMessageCount];

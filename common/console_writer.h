// Console output, as both programs write it: everything goes to standard
// output (handle 1) with an explicit length, so it can be redirected.
#pragma once

#include "machine/types.h"

void ConsoleWriter(const char* text, u16 length);
void WriteChar(u8 byte);
bool StandardOutputIsConsole();
void ClearScreen();
void WriteDecimalIrq(u8 irq);

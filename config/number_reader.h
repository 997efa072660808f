// The numeric parameters of /I (decimal) and /A (hexadecimal): one optional
// blank, then 1 to 4 digits.
#pragma once

#include "machine/types.h"

// In: position = the byte right after the switch letter in the loaded
// switch text. Out: true and value on success; false (value untouched) for
// a control byte or the end of the text there, two blanks, no digit, or more
// than four digits. Nothing after the digits is examined.
bool DecimalReader(u16 position, u16& value);
bool HexReader(u16 position, u16& value);

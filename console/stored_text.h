// A text followed in storage by its length as a u16, so that code reading
// the text takes its length from the stored word instead of counting bytes.
#pragma once

#include "machine/types.h"

template <u16 Length>
struct StoredText {
    char text[Length];
    u16 length;
} __attribute__((packed));

// StoredText from a string literal, its terminating NUL left out.
template <u16 Size>
constexpr StoredText<Size - 1> MakeStoredText(const char (&literal)[Size])
{
    StoredText<Size - 1> stored{};
    for (u16 i = 0; i + 1 < Size; ++i) {
        stored.text[i] = literal[i];
    }
    stored.length = Size - 1;
    return stored;
}

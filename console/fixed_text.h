// FixedText<Length>: a text whose length is fixed at compile time. It is made
// from a string literal, and a literal that is not exactly Length bytes long
// (its NUL not counted) does not compile, so the template argument is the
// text's length pin. The bytes are stored as the literal had them, NUL
// included; length never counts the NUL.
//
//   constexpr FixedText<34> kRemoved{"Velotar was removed from memory.\r\n"};
//   ConsoleWriter(kRemoved);
#pragma once

#include "machine/types.h"

template <u16 Length>
struct FixedText {
    static constexpr u16 length = Length;
    char bytes[Length + 1];

    template <unsigned Size>
    consteval FixedText(const char (&literal)[Size]) : bytes{}
    {
        static_assert(Size == Length + 1u, "the literal's length differs from the text's pinned length");
        for (unsigned i = 0; i < Size; ++i) {
            bytes[i] = literal[i];
        }
    }
};

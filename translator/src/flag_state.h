// How the 8086's FLAGS stand for the MSP430's status bits after the
// instructions translated so far. After SUB and CMP the 8086's carry is a
// borrow, the inverse of the MSP430's C; after AND and BIT, which set C to
// not Z, ZF stands for it inverted; where paths join nothing is known.
#pragma once

namespace translator {

enum class Carry {
    Direct,    // CF is C (after ADD, shifts, STC and CLC)
    Inverted,  // CF is not C (after SUB and CMP)
    NotZero,   // ZF is not C, CF is clear (after AND and BIT)
    Unknown,
};

struct FlagState {
    Carry carry = Carry::Unknown;
    bool overflow = false;  // OF is the MSP430's V

    // A label: other paths join here.
    void Join() { *this = FlagState{}; }
};

}  // namespace translator

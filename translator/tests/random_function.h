// Random C++ functions for the differential test: each seed gives one case,
// a function of four 16-bit inputs with a 32-bit result, built from
// fixed-width arithmetic, shifts, selects, comparisons, loops, switches, a
// small array, a struct, calls and division.
//
// Every operation is written with explicit conversions so that the host's
// 32-bit int and the MSP430's 16-bit int compute the same value: sums,
// products and left shifts in `unsigned` (or uint32_t) and then narrowed,
// comparisons between operands of one type, shift counts masked below the
// width, divisors nonzero and, when signed, positive. The host build runs
// under UBSan to show that no input makes a case undefined.
#pragma once

#include <stdint.h>

#include <string>

namespace differential {

// The source of one case in namespace `space`: its helpers, then
// `uint32_t Run(uint16_t a, uint16_t b, uint16_t c, uint16_t d)`. A small
// case has one local, a few statements and shallow expressions: a fault it
// shows is easy to read.
std::string RandomFunction(uint32_t seed, const std::string& space, bool small = false);

}  // namespace differential

// What the probes of /SB and /COM share: the lines a device is watched on,
// the masks saved and set with interrupts disabled, and the bounded waits
// for a request that rises on one line and falls again.
#pragma once

#include "machine/types.h"

// The lines VELOTAR accepts on this machine, a bit each: 2-7 with one
// controller; 3-7, 9-12, 14 and 15 with two.
u16 VelotarLines();

// Disables interrupts, saves the masks and masks every line but 0 and 1
// (timer and keyboard). Returns the saved masks.
u16 BeginProbe(bool twoControllers);
// Puts the saved masks back, then enables interrupts.
void EndProbe(u16 savedMasks, bool twoControllers);

// The request registers now (interrupts must be disabled).
u16 RequestLines(bool twoControllers);

// The lines among `lines` whose request is set but was not in `before`;
// 0 when none rose within `polls` reads of the request registers.
u16 WaitForRisingRequest(u16 before, u16 lines, bool twoControllers, u16 polls);

// The lines among `risen` whose request fell; 0 when none fell within
// `polls` reads.
u16 WaitForFallingRequest(u16 risen, bool twoControllers, u16 polls);

// The line of a single bit; a word with none or more than one bit is no
// answer.
bool SingleLine(u16 bits, u8& irq);

// The break guards' records, shared between break_ignore.asm (which lays
// them out) and break_guard.cpp (which fills and restores them).
#pragma once

#include "machine/types.h"
#include "resident/resident_block.h"

inline constexpr u16 kGuardRecordCount = 2;
inline constexpr u8 kCtrlBreakVector = 0x1B;
inline constexpr u8 kCtrlCVector = 0x23;

// A count, then that many VectorRecords back to back: 1Bh, then 23h, each
// leading to BreakIgnore (an offset in the program's own segment).
struct GuardRecords {
    u16 count;
    VectorRecord records[kGuardRecordCount];
} __attribute__((packed));

static_assert(sizeof(GuardRecords) == 2 + kGuardRecordCount * sizeof(VectorRecord));

extern "C" GuardRecords guardRecords;

// An interrupt handler that returns at once, every register and flag as found.
extern "C" const char BreakIgnore[];

// break_guard.cpp; visible in the linker map for the tests.
extern "C" u8 savedBreakState;  // BREAK state found by BreakGuardOn: 00h off, 01h on
extern "C" u8 guardsOn;         // FFh once BreakGuardOn has run

// VELOCTL's switches: the table the command line is read with, and that the
// manual's check takes its list from.
#pragma once

#include "companion/companion.h"
#include "companion/output.h"

struct Switch {
    Text text;  // upper case, "/" included
    Command command;
    bool quiet;
};

inline constexpr Switch kSwitches[] = {
    {"/OFF", Command::kSuspend, false},  {"/ON", Command::kResume, false},       {"/IRQ", Command::kIrqTable, false},
    {"/SB", Command::kCardProbe, false}, {"/COM", Command::kSerialProbe, false}, {"/?", Command::kUsage, false},
    {"/Q", Command::kStatus, true},
};

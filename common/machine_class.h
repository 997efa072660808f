// The machine class both programs detect once at start-up: one or two
// interrupt controllers, ISA or Micro Channel; and the IRQ lines VELOTAR can
// take on it.
#pragma once

#include "machine/types.h"

// machine_class.cpp
struct MachineClass {
    u8 twoControllers;  // kFlagOn: two interrupt controllers (the value before detection)
    u8 busType;         // kBusIsa or kBusMicroChannel
};
inline constexpr u8 kBusIsa = 1;
inline constexpr u8 kBusMicroChannel = 2;
extern MachineClass machineClass;
void DetectMachineClass();

// legal_irq.cpp: the lines /I accepts on this machine class.
bool IsLegalIrq(u16 irq);

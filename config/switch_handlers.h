// The handlers of the switches that take part in validation, called by
// SwitchParser with the scan position right after the switch letter.
#pragma once

#include "machine/types.h"

// port_switches.cpp
// /1 to /8, and /A when its address is a known base: n = 1 to 8.
void PortSwitch(u8 n);
// /0: the marker that excludes /A.
void NoPortSwitch();
// /Aaaa.
void AddressSwitch(u16 position);

// irq_switch.cpp
// /Ih and /Is.
void IrqSwitch(u16 position);

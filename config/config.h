// Switches and environment: the switch parser and the ZULCOMn environment
// pass.
#pragma once

#include "common/port_table.h"
#include "machine/types.h"

// switch_parser.cpp
inline constexpr u8 kNoPortMarker = 0x55;  // firstPort after "/0"

struct SwitchState {
    u8 hardwareIrq;
    u8 softwareIrq;
    u8 firstPort;
    u8 secondPort;
    u16 portAddress;
    u8 currentCom;
    u8 errorFlag;
    u8 helpFlag;
    u8 removeFlag;
    u8 mouseFlag;
};
extern SwitchState switchState;

// What the switches chose, read from the parser's markers.

// True when both IRQs of the pair were given (0 = not given).
inline bool BothIrqsGiven()
{
    return switchState.hardwareIrq != 0 && switchState.softwareIrq != 0;
}

// True when the pair names one IRQ twice.
inline bool SameIrqTwice()
{
    return switchState.hardwareIrq == switchState.softwareIrq;
}

// The COM number whose port is to be silenced: firstPort when it is one
// (1-8), COM1 when only an unknown /A address was given (the parser stored
// it as COM1's base), else none (0). firstPort holding the /0 marker chooses
// no port, so nothing outside the PortTable is read. secondPort plays no
// part.
inline u8 ChosenCom()
{
    const u8 first = switchState.firstPort;
    if (first != 0) {
        return (first >= 1 && first <= kComPorts) ? first : 0;
    }
    return switchState.portAddress != 0 ? 1 : 0;
}

// Parses length bytes of switch text at segment:offset (the command tail in
// the program segment prefix, or a variable in the environment block).
void SwitchParser(FarPointer text, u16 length);

// environment_pass.cpp
void EnvironmentPass();

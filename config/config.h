// Switches and environment: the switch parser, the machine class, the serial
// port tables and the ZULCOMn environment pass.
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

// port_table.cpp: COM numbers 1 to 8, active table only.
inline constexpr u8 kComPorts = 8;
u16 PortBase(u8 com);
void SetPortBase(u8 com, u16 base);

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

// Parses length bytes of switch text at segment:offset (the command tail in
// the program segment prefix, or a variable in the environment block).
void SwitchParser(FarPointer text, u16 length);

// environment_pass.cpp
void EnvironmentPass();

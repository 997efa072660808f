#include "common/port_table.h"

#include "common/machine_class.h"

struct PortTable {
    u16 base[kComPorts];  // base I/O address of COM1..COM8; 0 = none known
};

constinit PortTable isaPortTable = {{0x03F8, 0x02F8, 0x03E8, 0x02E8, 0, 0, 0, 0}};
constinit PortTable microChannelPortTable = {{0x03F8, 0x02F8, 0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228}};

static PortTable& ActivePortTable()
{
    return machineClass.busType == kBusIsa ? isaPortTable : microChannelPortTable;
}

static bool IsComNumber(u8 com)
{
    return com >= 1 && com <= kComPorts;
}

// In: com, a COM number. Out: its base address in the active table; 0 when
// none is known, and 0 for anything that is not 1 to 8 (the /0 marker 55h
// among them), so no caller can read beside the table.
u16 PortBase(u8 com)
{
    if (!IsComNumber(com)) {
        return 0;
    }
    return ActivePortTable().base[com - 1];
}

// Replaces COMn's base address in the active table; ignores a com outside
// 1 to 8.
void SetPortBase(u8 com, u16 base)
{
    if (!IsComNumber(com)) {
        return;
    }
    ActivePortTable().base[com - 1] = base;
}

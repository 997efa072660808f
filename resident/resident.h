// What the transient half sees of the resident half: the block, the INT
// operand that holds the software vector, and the handler entries. All lie in
// the program's own segment; their addresses are offsets in it.
#pragma once

#include "machine/types.h"
#include "resident/resident_block.h"

// The block is placed at offset 0 by the linker, so its address is
// numerically null. It is reached through this symbol, never through a
// literal pointer, and the build passes -fno-delete-null-pointer-checks.
extern "C" ResidentBlock residentBlock;

// The operand byte of RedirectHandler's INT instruction.
extern "C" u8 softwareVector;

// The two bytes of a handler instruction on the secondary controller's mask
// port A1h: `in al, 0A1h` (E4h A1h) or `out 0A1h, al` (E6h A1h).
struct SecondaryPortInstruction {
    u8 opcode;
    u8 port;
};

// The reads of A1h: RedirectHandler's before and after the software's
// routine, MaskFollower's on every tick; and the one write of A1h, in
// WriteMaskRegisters.
extern "C" SecondaryPortInstruction SecondaryMaskReadBefore;
extern "C" SecondaryPortInstruction SecondaryMaskReadAfter;
extern "C" SecondaryPortInstruction SecondaryMaskReadOnTick;
extern "C" SecondaryPortInstruction SecondaryMaskWrite;

// Handler entries (labels in the resident assembly). EndDeviceInterrupt is
// the stand-in previous handler of a hardware vector found empty: it ends the
// interrupt on the device line's own controller and returns.
extern "C" const char BareReturn[];
extern "C" const char EndDeviceInterrupt[];
extern "C" const char MaskFollower[];
extern "C" const char RedirectHandler[];
extern "C" const char MultiplexService[];
extern "C" const char MouseGate[];

// The device line's mask state at installation, kept in a byte of the block
// that no handler uses (see kDeviceLineMaskedOffset).
static inline u8& DeviceLineMaskedFlag()
{
    return residentBlock.vectors[kMultiplexRecord].busy;
}

// The offset of something in the program's own segment.
static inline u16 OffsetOf(const void* object)
{
    return static_cast<u16>(reinterpret_cast<u32>(object));
}

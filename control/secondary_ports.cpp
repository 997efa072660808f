// The copy's four instructions on port A1h, rewritten in place for a
// machine with one interrupt controller (secondary_ports.h says why).
#include "control/secondary_ports.h"

#include "machine/types.h"
#include "resident/resident.h"

namespace {

constexpr SecondaryPortInstruction kMoveAlAllMasked{0xB0, 0xFF};  // mov al, 0FFh
constexpr SecondaryPortInstruction kNothing{0x90, 0x90};          // nop; nop

void Rewrite(SecondaryPortInstruction& site, SecondaryPortInstruction instruction)
{
    site.opcode = instruction.opcode;
    site.port = instruction.port;
}

}  // namespace

void LeaveSecondaryPortsAlone()
{
    Rewrite(SecondaryMaskReadBefore, kMoveAlAllMasked);
    Rewrite(SecondaryMaskReadAfter, kMoveAlAllMasked);
    Rewrite(SecondaryMaskReadOnTick, kMoveAlAllMasked);
    Rewrite(SecondaryMaskWrite, kNothing);
}

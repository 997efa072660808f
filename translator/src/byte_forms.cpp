// SWPB and SXT: the two bytes of a word exchanged, a byte's sign extended.
#include "forms.h"

namespace translator {

namespace {

Refused CheckOperand(Emitter& e, const Place& o)
{
    if (o.ValueOnly()) return e.Refuse(e.instruction().mnemonic + " needs a register or memory operand");
    return e.Reach(o);
}

}  // namespace

// XCHG of DX's or CX's halves; anything else through AX. The flags stay.
Refused WriteSwap(Emitter& e)
{
    const Place& o = e.instruction().operands[0];
    if (Refused r = CheckOperand(e, o)) return r;
    if (o.kind == Place::Kind::Register && !o.WithoutByteHalf()) {
        e.Put("xchg " + o.Byte() + ", " + o.High());
        return {};
    }
    e.Put("mov ax, " + o.Word());
    e.Put("xchg al, ah");
    e.Put("mov " + o.Word() + ", ax");
    return {};
}

// CBW in AX. The MSP430 leaves N and Z of the result, C = not Z and V = 0:
// a TEST gives N, Z and OF where a later instruction reads them.
Refused WriteSignExtend(Emitter& e)
{
    const Place& o = e.instruction().operands[0];
    if (Refused r = CheckOperand(e, o)) return r;
    if (o.WithoutByteHalf()) {
        e.Put("mov ax, " + o.Word());
    } else {
        e.Put("mov al, " + o.Byte());
    }
    e.Put("cbw");
    if (e.instruction().after.any) e.Put("test ax, ax");
    e.Put("mov " + o.Word() + ", ax");
    e.flags().carry = Carry::Unknown;
    e.flags().overflow = true;
    return {};
}

}  // namespace translator

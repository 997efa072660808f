// Transfers of control: CALL, a write to r0 (BR, RET) and the jumps. After
// a call or a branch nothing is known of the flags.
#include "forms.h"

namespace translator {

namespace {

// CALL or JMP to a label, an address or a routine whose address is in a
// register or memory.
Refused Transfer(Emitter& e, const Place& target, const char* how)
{
    const std::string verb = how;
    if (target.kind == Place::Kind::Number || target.kind == Place::Kind::Address) {
        e.Put(verb + " " + target.expression);
    } else {
        if (Refused r = e.Reach(target)) return r;
        e.Put(verb + " " + target.Word());
    }
    e.flags().carry = Carry::Unknown;
    e.flags().overflow = false;
    return {};
}

}  // namespace

Refused WriteCall(Emitter& e) { return Transfer(e, e.instruction().operands[0], "call"); }

// MOV to r0: RET where it pops, a JMP otherwise.
Refused WriteBranch(Emitter& e)
{
    const Place& src = e.instruction().operands[0];
    if (src.kind == Place::Kind::Pop) {
        e.Put("ret");
        return {};
    }
    return Transfer(e, src, "jmp");
}

// A jump's condition as the 8086 tests it: the carry conditions turned by
// how CF stands for C, or tested on ZF where it stands for C inverted. The jump stays open until its distance is known.
Refused WriteJump(Emitter& e)
{
    const Instruction& in = e.instruction();
    const std::string& m = in.mnemonic;
    if (in.operands.size() != 1 || in.operands[0].mode != Operand::Mode::Symbolic) {
        return e.Refuse(m + " needs a label");
    }
    const std::string& target = in.operands[0].expression;
    if (m == "jmp") {
        e.Put("jmp " + target);
        return {};
    }
    const Condition* c = FindCondition(m);
    if (c == nullptr) return e.Refuse("unknown jump " + m);
    const FlagState& f = e.flags();
    std::string condition = c->x86;
    switch (c->needs) {
    case Needs::Nothing:
        break;
    case Needs::Overflow:
        if (!f.overflow) return e.Refuse(m + " where the overflow bit is not known");
        break;
    case Needs::CarrySet:
    case Needs::CarryClear: {
        if (f.carry == Carry::Unknown) return e.Refuse(m + " where the carry is not known");
        if (f.carry == Carry::NotZero) {
            condition = c->needs == Needs::CarrySet ? "jne" : "je";
            break;
        }
        const bool onCarrySet = (c->needs == Needs::CarrySet) == (f.carry == Carry::Direct);
        condition = onCarrySet ? "jc" : "jnc";
        break;
    }
    }
    X86Line j;
    j.condition = condition;
    j.target = target;
    e.lines().push_back(j);
    return {};
}

}  // namespace translator

// The instruction writer's dispatch: the emulated mnemonic expanded, the
// operands classified once, then the special cases by their own routine and
// the arithmetic forms by their table row.
#include "instruction_writer.h"

#include "forms.h"

namespace translator {

namespace {

const char* kCounts[] = {"no operand", "one operand", "two operands"};

Refused Dispatch(Emitter& e, const Mnemonic& m)
{
    const Instruction& in = e.instruction();
    switch (m.op) {
    case Op::Mov:
        return WriteMove(e);
    case Op::Push:
        return WritePush(e);
    case Op::Call:
        return WriteCall(e);
    case Op::Jump:
        return WriteJump(e);
    case Op::Nop:
        e.Put("nop");
        return {};
    case Op::Swpb:
        return WriteSwap(e);
    case Op::Sxt:
        return WriteSignExtend(e);
    case Op::Rra:
    case Op::Rrc:
        return WriteArithmetic(e, FormOf(m.op));
    case Op::Add:
    case Op::Addc:
    case Op::Sub:
    case Op::Subc:
    case Op::Cmp:
    case Op::Bit:
    case Op::And:
    case Op::Xor:
    case Op::Bis:
    case Op::Bic:
        if (in.operands[1].kind == Place::Kind::Status) return WriteStatus(e);
        return WriteArithmetic(e, FormOf(m.op));
    }
    return e.Refuse("no 8086 translation for " + in.mnemonic);
}

}  // namespace

Expected<X86Lines> InstructionWriter::Write(const Statement& raw, FlagUse after)
{
    const Statement s = Expand(raw);
    Instruction in;
    in.mnemonic = s.mnemonic;
    in.byte = s.byte;
    in.after = after;
    in.line = raw.line;
    const Mnemonic* m = FindMnemonic(s.mnemonic);
    if (m == nullptr) return Refusal{raw.line, "no 8086 translation for " + s.mnemonic};
    if (m->op != Op::Jump && m->op != Op::Nop && static_cast<int>(s.operands.size()) != m->operands) {
        return Refusal{raw.line, s.mnemonic + " needs " + kCounts[m->operands]};
    }
    for (const Operand& o : s.operands) {
        Expected<Place> p = Classify(o, raw.line, used_);
        if (!p.ok()) return p.refusal();
        in.operands.push_back(p.value());
    }
    Emitter e(in, flags_, used_);
    if (Refused r = Dispatch(e, *m)) return *r;
    return std::move(e.lines());
}

}  // namespace translator

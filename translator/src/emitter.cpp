#include "emitter.h"

#include "symbols.h"

namespace translator {

Refused Emitter::Reach(const Place& p)
{
    switch (p.kind) {
    case Place::Kind::Counter:
    case Place::Kind::Status:
        return Refuse("r" + std::to_string(p.reg) + " used as an ordinary operand");
    case Place::Kind::Pop:
    case Place::Kind::Increment:
        return Refuse("@rN+ where only a value can be taken");
    default:
        break;
    }
    if (!p.setup.empty()) Put(p.setup);
    return {};
}

void Emitter::CallRuntime(const char* routine)
{
    used_.insert(routine);
    Put("call " + NasmSymbol(routine));
}

Expected<Place> Emitter::Load(const Place& p, bool byte, const char* scratch)
{
    const Place to = ScratchPlace(scratch);
    const std::string reg = to.Word();
    const std::string load = to.Sized(byte);
    switch (p.kind) {
    case Place::Kind::Status:
        if (flags_.carry == Carry::Unknown) return Refuse("the status register is read where the carry is not known");
        if (flags_.carry == Carry::NotZero) {
            // CF is clear: C is made from the word's Z, FLAGS kept.
            Put("pushf");
            CallRuntime("msp_status");
            for (const char* step : {"mov bx, ax", "shr bx, 1", "and bx, 1", "xor bx, 1", "or ax, bx", "popf"}) {
                Put(step);
            }
        } else {
            CallRuntime(flags_.carry == Carry::Inverted ? "msp_status_from_borrow" : "msp_status");
        }
        if (reg != "ax") Put("mov " + reg + ", ax");
        return to;
    case Place::Kind::Pop:
        Put("pop " + reg);
        return to;
    case Place::Kind::Increment: {
        // The value, and the register stepped past it: through BX where the
        // register cannot address, through AX where it lives in memory.
        const std::string home = p.home->word;
        const std::string step = byte ? "1" : "2";
        if (p.home->base) {
            Put("mov " + load + ", [" + home + "]");
            Put("lea " + home + ", [" + home + "+" + step + "]");
        } else if (!p.home->memory) {
            Put("mov bx, " + home);
            Put("lea " + home + ", [bx+" + step + "]");
            Put("mov " + load + ", [bx]");
        } else {
            Put("mov bx, " + home);
            Put("lea ax, [bx+" + step + "]");
            Put("mov " + home + ", ax");
            Put("mov " + load + ", [bx]");
        }
        return to;
    }
    default:
        break;
    }
    if (Refused r = Reach(p)) return *r;
    if (byte && !p.Byte().empty()) {
        Put("mov " + load + ", " + p.Byte());
    } else if (p.Word() != reg) {
        Put("mov " + reg + ", " + p.Word());
    }
    return to;
}

Refused Emitter::NeedCarry(Carry wanted)
{
    if (flags_.carry == Carry::Unknown || flags_.carry == Carry::NotZero) {
        return Refuse("the carry is read where it is not known");
    }
    if (flags_.carry != wanted) {
        Put("cmc");
        flags_.carry = wanted;
    }
    return {};
}

}  // namespace translator

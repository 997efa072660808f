// MOV and PUSH, whose shapes depend on where source and destination live,
// and the writes to the status register.
#include "forms.h"

namespace translator {

namespace {

// MOV.W: memory to memory goes through AX; a pop goes straight to its
// destination.
Refused MoveWord(Emitter& e, const Place& src, const Place& dst)
{
    if (src.kind == Place::Kind::Pop) {
        if (Refused r = e.Reach(dst)) return r;
        e.Put("pop " + dst.Word());
        return {};
    }
    Place v = src;
    if (src.kind == Place::Kind::Status || src.kind == Place::Kind::Increment) {
        Expected<Place> loaded = e.Load(src, false, "ax");
        if (!loaded.ok()) return loaded.refusal();
        v = loaded.value();
    } else if (Refused r = e.Reach(src)) {
        return r;
    }
    std::string value = v.Word();
    if (v.InMemory() && dst.InMemory()) {
        e.Put("mov ax, " + value);
        value = "ax";
    }
    if (Refused r = e.Reach(dst)) return r;
    if (dst.Word() != value) e.Put("mov " + dst.Word() + ", " + value);
    return {};
}

// The source of a byte move: loaded where it must be, reached otherwise.
Expected<Place> ByteSource(Emitter& e, const Place& src)
{
    using K = Place::Kind;
    if (src.kind == K::Status || src.kind == K::Pop || src.kind == K::Increment) return e.Load(src, true, "ax");
    if (Refused r = e.Reach(src)) return *r;
    return src;
}

// MOV.B to a register takes the byte zero-extended: a number as a word; DX
// and CX by their low half and a zero in the high; SI, DI, BP, SP and the
// register file through AX.
Refused MoveByteToRegister(Emitter& e, const Place& src, const Place& dst)
{
    if (src.kind == Place::Kind::Number) {
        e.Put("mov " + dst.Word() + ", " + NumberText(src.number, true));
        return {};
    }
    if (src.kind == Place::Kind::Address) return e.Refuse("a part or the complement of an address: " + src.written);
    if (dst.kind == Place::Kind::Register && !dst.WithoutByteHalf()) {
        if (!(src.kind == Place::Kind::Register && src.reg == dst.reg)) {
            Expected<Place> v = ByteSource(e, src);
            if (!v.ok()) return v.refusal();
            if (v.value().Byte().empty()) {
                e.Put("mov " + dst.Word() + ", " + v.value().Word());
            } else {
                e.Put("mov " + dst.Byte() + ", " + v.value().Byte());
            }
        }
        e.Put("mov " + dst.High() + ", 0");
        return {};
    }
    Expected<Place> v = e.Load(src, true, "ax");
    if (!v.ok()) return v.refusal();
    e.Put("mov ah, 0");
    e.Put("mov " + dst.Word() + ", ax");
    return {};
}

// MOV.B to memory takes the byte alone, through AL where the source is
// memory or has no byte form.
Refused MoveByteToMemory(Emitter& e, const Place& src, const Place& dst)
{
    Expected<Place> v = ByteSource(e, src);
    if (!v.ok()) return v.refusal();
    std::string value = v.value().Byte();
    if (v.value().InMemory()) {
        e.Put("mov al, " + value);
        value = "al";
    } else if (value.empty()) {
        e.Put("mov ax, " + v.value().Word());
        value = "al";
    }
    if (Refused r = e.Reach(dst)) return r;
    e.Put("mov " + dst.Byte() + ", " + value);
    return {};
}

}  // namespace

Refused WriteMove(Emitter& e)
{
    const Instruction& in = e.instruction();
    const Place& src = in.operands[0];
    const Place& dst = in.operands[1];
    switch (dst.kind) {
    case Place::Kind::Counter:
        return WriteBranch(e);
    case Place::Kind::Status:
        return WriteStatus(e);
    case Place::Kind::Number:
    case Place::Kind::Address:
    case Place::Kind::Zero:
        return e.Refuse("mov to r3 or to an immediate");
    default:
        break;
    }
    if (!in.byte) return MoveWord(e, src, dst);
    if (dst.kind == Place::Kind::Register || dst.kind == Place::Kind::File) return MoveByteToRegister(e, src, dst);
    return MoveByteToMemory(e, src, dst);
}

Refused WritePush(Emitter& e)
{
    const Instruction& in = e.instruction();
    const Place& o = in.operands[0];
    using K = Place::Kind;
    if (!in.byte && o.kind != K::Number && o.kind != K::Address && o.kind != K::Pop && o.kind != K::Increment &&
        o.kind != K::Status) {
        if (Refused r = e.Reach(o)) return r;
        e.Put("push " + o.Word());
        return {};
    }
    // The 8086 pushes no immediate: a number or an address through AX.
    if (o.kind == K::Number) {
        e.Put("mov ax, " + NumberText(o.number, in.byte));
    } else if (o.kind == K::Address && in.byte) {
        return e.Refuse("a part or the complement of an address: " + o.written);
    } else if (o.kind == K::Address) {
        e.Put("mov ax, " + o.Word());
    } else {
        Expected<Place> v = e.Load(o, in.byte, "ax");
        if (!v.ok()) return v.refusal();
    }
    e.Put("push ax");
    return {};
}

// Of r2 only C and GIE can be written, by BIS and BIC (SETC, CLRC, EINT,
// DINT): STC, CLC, STI, CLI.
Refused WriteStatus(Emitter& e)
{
    const Instruction& in = e.instruction();
    const Place& src = in.operands[0];
    const bool set = in.mnemonic == "bis";
    if ((set || in.mnemonic == "bic") && (src.IsNumber(1) || src.IsNumber(8))) {
        if (src.number == 1) {
            e.Put(set ? "stc" : "clc");
            e.flags().carry = Carry::Direct;
        } else {
            e.Put(set ? "sti" : "cli");
        }
        return {};
    }
    return e.Refuse("only the carry and the interrupt flag of r2 can be written");
}

}  // namespace translator

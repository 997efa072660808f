// Stand-ins for other software, in the scaffold segment: multiplex
// programs, scripted routines and hooks that chain.
#include <stdexcept>

#include "core.h"
#include "emitter.h"

namespace pcsim {

FarPtr Core::scaffoldAlloc(uint16_t bytes) {
    if (uint32_t(scaffoldNext) + bytes > 0xFFF0) throw std::length_error("pcsim: scaffold segment full");
    FarPtr p{layout::scaffoldSegment, scaffoldNext};
    scaffoldNext = uint16_t((scaffoldNext + bytes + 15) & ~15);
    return p;
}

// Where a stand-in passes a call on: the previous handler, or an IRET when
// the vector was empty (as a careful TSR does).
FarPtr Core::chainTarget(FarPtr previous) const { return previous.isNull() ? rom.iretStub : previous; }

// Each program: cmp ah,id / jne chain / [trap] cmp al,0 / jne done /
// mov al,reply / push cs / pop es / mov di,sig / done: iret /
// chain: jmp far [cs:prev] / prev dd / sig db ...
void Core::installMultiplexPrograms() {
    for (const auto& prog : config.multiplexPrograms) {
        FarPtr at = scaffoldAlloc(uint16_t(64 + prog.signature.size()));
        Emitter e(mem, at.segment, at.offset);
        uint16_t prevAt = uint16_t(at.offset + 40), sigAt = uint16_t(at.offset + 44);
        e.cmpAhImm(prog.id).jnz("chain");
        FarPtr own = e.here();
        e.cmpAlImm(0).jnz("done");
        e.movAlImm(prog.alReply).pushCs().popEs().movRegImm(Reg16::di, sigAt);
        e.label("done").iret();
        e.label("chain").jmpFarCsMem(prevAt);
        mem.setFarPtr(linear(at.segment, prevAt), chainTarget(mem.farPtr(0x2F * 4)));
        mem.setBytes(linear(at.segment, sigAt), prog.signature);
        multiplexCalls.push_back({prog.id, at, {}});
        MultiplexProgramCalls* rec = &multiplexCalls.back();
        addTrap(own, [this, rec] { rec->calls.push_back(registers()); });
        mem.setFarPtr(0x2F * 4, at);
    }
}

SoftwareRoutine& Core::installRoutine(uint8_t vector, const RoutineScript& script) {
    FarPtr at = scaffoldAlloc(uint16_t(32 + script.steps().size() * 24));
    routines.push_back({vector, at, mem.farPtr(uint32_t(vector) * 4), 0, {}, {}});
    SoftwareRoutine* rt = &routines.back();
    Emitter e(mem, at.segment, uint16_t(at.offset + 8));  // the previous handler lives at offset 0
    mem.setFarPtr(at.linear(), chainTarget(rt->previous));
    rt->entry = e.here();
    e.nop();
    addTrap(rt->entry, [rt] { ++rt->calls; });
    int n = 0;
    for (const auto& s : script.steps()) {
        std::string loopLabel = "spend" + std::to_string(n++);
        switch (s.op) {
            case RoutineScript::Op::RecordRegisters: {
                FarPtr t = e.here();
                e.nop();
                addTrap(t, [this, rt] {
                    rt->recorded.push_back(registers());
                    rt->recordedAt.push_back(tsc());
                });
                break;
            }
            case RoutineScript::Op::OutByte:
                e.pushf().push(Reg16::ax).push(Reg16::dx).movAlImm(s.value).movRegImm(Reg16::dx, s.port);
                e.byte(0xEE);  // out dx, al
                e.pop(Reg16::dx).pop(Reg16::ax).popf();
                break;
            case RoutineScript::Op::MaskLine:
            case RoutineScript::Op::UnmaskLine: {
                uint8_t port = s.line < 8 ? 0x21 : 0xA1;
                uint8_t bit = uint8_t(1u << (s.line & 7));
                e.pushf().push(Reg16::ax).inAlImm(port);
                if (s.op == RoutineScript::Op::MaskLine) e.orAlImm(bit);
                else e.andAlImm(uint8_t(~bit));
                e.outImmAl(port).pop(Reg16::ax).popf();
                break;
            }
            case RoutineScript::Op::EnableInterrupts: e.sti(); break;
            case RoutineScript::Op::DisableInterrupts: e.cli(); break;
            case RoutineScript::Op::Spend:
                e.push(Reg16::cx).movRegImm(Reg16::cx, s.count ? s.count : 1);
                e.label(loopLabel).loop(loopLabel).pop(Reg16::cx);
                break;
            case RoutineScript::Op::RaiseIrq: {
                FarPtr t = e.here();
                e.nop();
                int line = s.line;
                addTrap(t, [this, line] { raiseIrq(line); });
                break;
            }
        }
    }
    if (script.chains()) e.jmpFarCsMem(at.offset);
    else e.iret();
    mem.setFarPtr(uint32_t(vector) * 4, rt->entry);
    return *rt;
}

ChainHook& Core::hookVector(uint8_t vector) {
    FarPtr at = scaffoldAlloc(16);
    hooks.push_back({vector, {at.segment, uint16_t(at.offset + 4)}, mem.farPtr(uint32_t(vector) * 4), 0, {}});
    ChainHook* h = &hooks.back();
    mem.setFarPtr(at.linear(), chainTarget(h->previous));
    Emitter e(mem, at.segment, uint16_t(at.offset + 4));
    e.nop().jmpFarCsMem(at.offset);
    addTrap(h->entry, [this, h] {
        ++h->calls;
        h->entries.push_back(registers());
    });
    mem.setFarPtr(uint32_t(vector) * 4, h->entry);
    return *h;
}

}  // namespace pcsim

// Stand-ins for other software, in the scaffold segment: multiplex
// programs, scripted routines and hooks that chain.
#include <stdexcept>

#include "scaffold.h"

#include "emitter.h"
#include "pcsim/layout.h"

namespace pcsim {

FarPtr Scaffold::alloc(uint16_t bytes) {
    if (uint32_t(next_) + bytes > 0xFFF0) throw std::length_error("pcsim: scaffold segment full");
    FarPtr p{layout::scaffoldSegment, next_};
    next_ = uint16_t((next_ + bytes + 15) & ~15);
    return p;
}

// Where a stand-in passes a call on: the previous handler, or an IRET when
// the vector was empty (as a careful TSR does).
FarPtr Scaffold::chainTarget(FarPtr previous) const { return previous.isNull() ? rom_.iretStub : previous; }

// Each program: cmp ah,id / jne chain / [trap] cmp al,0 / jne done /
// mov al,reply / push cs / pop es / mov di,sig / done: iret /
// chain: jmp far [cs:prev] / prev dd / sig db ...
void Scaffold::installMultiplexPrograms(const std::vector<MultiplexProgram>& programs) {
    for (const auto& prog : programs) {
        FarPtr at = alloc(uint16_t(64 + prog.signature.size()));
        Emitter e(mem_, at.segment, at.offset);
        uint16_t prevAt = uint16_t(at.offset + 40), sigAt = uint16_t(at.offset + 44);
        e.cmpAhImm(prog.id).jnz("chain");
        FarPtr own = e.here();
        e.cmpAlImm(0).jnz("done");
        e.movAlImm(prog.alReply).pushCs().popEs().movRegImm(Reg16::di, sigAt);
        e.label("done").iret();
        e.label("chain").jmpFarCsMem(prevAt);
        mem_.setFarPtr(linear(at.segment, prevAt), chainTarget(mem_.farPtr(0x2F * 4)));
        mem_.setBytes(linear(at.segment, sigAt), prog.signature);
        multiplexCalls_.push_back({prog.id, at, {}});
        MultiplexProgramCalls* rec = &multiplexCalls_.back();
        traps_.add(own, [this, rec] { rec->calls.push_back(cpu_.registers()); });
        mem_.setFarPtr(0x2F * 4, at);
    }
}

SoftwareRoutine& Scaffold::installRoutine(uint8_t vector, const RoutineScript& script) {
    FarPtr at = alloc(uint16_t(32 + script.steps().size() * 24));
    routines_.push_back({vector, at, mem_.farPtr(uint32_t(vector) * 4), 0, {}, {}});
    SoftwareRoutine* rt = &routines_.back();
    Emitter e(mem_, at.segment, uint16_t(at.offset + 8));  // the previous handler lives at offset 0
    mem_.setFarPtr(at.linear(), chainTarget(rt->previous));
    rt->entry = e.here();
    e.nop();
    traps_.add(rt->entry, [rt] { ++rt->calls; });
    int n = 0;
    for (const auto& s : script.steps()) {
        std::string loopLabel = "spend" + std::to_string(n++);
        switch (s.op) {
            case RoutineScript::Op::RecordRegisters: {
                FarPtr t = e.here();
                e.nop();
                traps_.add(t, [this, rt] {
                    rt->recorded.push_back(cpu_.registers());
                    rt->recordedAt.push_back(cpu_.tsc());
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
                if (s.op == RoutineScript::Op::MaskLine)
                    e.orAlImm(bit);
                else
                    e.andAlImm(uint8_t(~bit));
                e.outImmAl(port).pop(Reg16::ax).popf();
                break;
            }
            case RoutineScript::Op::EnableInterrupts:
                e.sti();
                break;
            case RoutineScript::Op::DisableInterrupts:
                e.cli();
                break;
            case RoutineScript::Op::Spend:
                e.push(Reg16::cx).movRegImm(Reg16::cx, s.count ? s.count : 1);
                e.label(loopLabel).loop(loopLabel).pop(Reg16::cx);
                break;
            case RoutineScript::Op::RaiseIrq: {
                FarPtr t = e.here();
                e.nop();
                int line = s.line;
                uint32_t entries = s.count;
                traps_.add(t, [this, rt, line, entries] {
                    if (entries == 0 || rt->calls <= entries) lines_.raise(line);
                });
                break;
            }
        }
    }
    if (script.chains())
        e.jmpFarCsMem(at.offset);
    else
        e.iret();
    routineCode_.push_back({at.linear(), e.here().linear(), vector});
    mem_.setFarPtr(uint32_t(vector) * 4, rt->entry);
    return *rt;
}

ChainHook& Scaffold::hookVector(uint8_t vector) {
    FarPtr at = alloc(16);
    hooks_.push_back({vector, {at.segment, uint16_t(at.offset + 4)}, mem_.farPtr(uint32_t(vector) * 4), 0, {}});
    ChainHook* h = &hooks_.back();
    mem_.setFarPtr(at.linear(), chainTarget(h->previous));
    Emitter e(mem_, at.segment, uint16_t(at.offset + 4));
    e.nop().jmpFarCsMem(at.offset);
    traps_.add(h->entry, [this, h] {
        ++h->calls;
        h->entries.push_back(cpu_.registers());
    });
    mem_.setFarPtr(uint32_t(vector) * 4, h->entry);
    return *h;
}

std::optional<uint8_t> Scaffold::routineAt(uint32_t linear) const {
    for (const auto& r : routineCode_)
        if (linear >= r.begin && linear < r.end) return r.vector;
    return std::nullopt;
}

const MultiplexProgramCalls* Scaffold::multiplexProgram(uint8_t id) const {
    for (const auto& m : multiplexCalls_)
        if (m.id == id) return &m;
    return nullptr;
}

}  // namespace pcsim

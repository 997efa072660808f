// The stepping loop: one callback before every instruction decides timer
// ticks and scheduled events, hardware interrupt delivery, ROM service
// traps, and the bookkeeping for shadows, PUSHF and watched handlers.
#include "core.h"

#include <algorithm>

#include "instruction_screen.h"

namespace pcsim {

namespace {

Core* coreOf(x86emu_t* e) { return static_cast<Core*>(e->_private); }

int codeHook(x86emu_t* e) { return coreOf(e)->onInstruction(); }

int interruptHook(x86emu_t* e, uint8_t num, unsigned type) { return coreOf(e)->onInterrupt(num, type); }

unsigned memioHook(x86emu_t* e, uint32_t addr, uint32_t* val, unsigned type) {
    return coreOf(e)->bus.memio(addr, val, type);
}

std::vector<Uart> uartsOf(const MachineConfig& config) {
    std::vector<Uart> uarts;
    for (const auto& u : config.uarts)
        uarts.emplace_back(u.base, u.initial, u.irq >= 0 ? u.irq : standardIrqOf(u.base));
    return uarts;
}

}  // namespace

Core::Core(const MachineConfig& cfg)
    : config(cfg),
      cpu(config.cpu, mem),
      pic(config.board == Board::Xt ? PicWiring::Single : PicWiring::Cascaded),
      nmiMask(config.board == Board::Xt ? std::optional<NmiMask>(std::in_place) : std::nullopt),
      uarts(uartsOf(config)),
      pci(config.pci),
      timer(config.timerPeriod),
      run(cpu, console),
      keyboard(cpu, mem, lines, run, rom, config.enhancedKeyboard),
      console(keyboard),
      bios(cpu, mem, console, config, uarts, pci),
      mouse(cpu, config.mouseButtons),
      arena(mem, layout::firstMcb, layout::arenaTop),
      dos(cpu, mem, arena, keyboard, console, run, config, rom),
      scaffold(cpu, mem, traps, lines, rom),
      watches(cpu),
      bus(cpu, mem, {pic, lines, uarts, keyboard, nmiMask ? &*nmiMask : nullptr, pci}, portLog, guard, arena, dos) {
    x86emu_t* e = cpu.emu();
    e->_private = this;
    x86emu_set_memio_handler(e, memioHook);
    x86emu_set_code_handler(e, codeHook);
    x86emu_set_intr_handler(e, interruptHook);
    pic.primary().state().imr = config.powerOnMasks.primary;
    if (pic.cascaded()) pic.secondary().state().imr = config.powerOnMasks.secondary;
    arena.reset();
    rom = buildRom(*this);
    bios.powerOn();
    scaffold.installMultiplexPrograms(config.multiplexPrograms);
    cpu.setCsIp(rom.idleLoop);
    cpu.setSegment(R_SS_INDEX, rom.shellStackTop.segment);
    cpu.x().R_ESP = rom.shellStackTop.offset;
    cpu.x().R_FLG = 0x0202;
    recomputeNextEvent();
}

int Core::onInstruction() {
    if (lentDs.active) returnLentDs();
    if (fixPushfNext) fixPushedFlags();
    bool inhibited = inhibitNext;
    inhibitNext = false;
    if (cpu.tsc() >= nextEventAt) {
        processEvents();
        if (run.stopped()) {
            inhibitNext = inhibited;  // a resumed run is still in the shadow
            return 1;
        }
    }
    if (lines.pending() && cpu.interruptsEnabled() && !inhibited) deliverHardwareInterrupt();
    uint32_t lin = cpu.linearIp();
    if (traps.run(lin)) {
        if (run.stopped()) return 1;
        lin = cpu.linearIp();
    }
    if (config.trapNewerInstructions && trapMissingInstruction(lin)) return 1;
    watches.track();
    if (trace.on) trace.executed.push_back({cpu.tsc(), {cpu.x().R_CS, cpu.x().R_IP}});
    if (tracer) tracer->sample();
    decodeNext(lin);
    // libx86emu noted the instruction's address before this hook ran; after
    // a delivery or a trap's jump the instruction about to run is elsewhere.
    auto& r = cpu.x();
    r.saved_cs = r.R_CS;
    r.saved_eip = r.R_EIP;
    return 0;
}

// Looks at the instruction about to execute for what the next boundary
// needs to know: STI (with IF clear), MOV SS and POP SS keep interrupts off
// for one more instruction; PUSHF's pushed image needs the processor
// kind's bits 12-15; an a32 [ebp+disp8] operand needs SS (ebp_segment.cpp).
void Core::decodeNext(uint32_t lin) {
    const uint8_t* m = mem.raw();
    const uint32_t first = lin;
    uint8_t op = m[lin];
    bool addr32 = false;
    for (int i = 0; i < 4; ++i) {
        bool prefix = op == 0x26 || op == 0x2E || op == 0x36 || op == 0x3E || op == 0x64 || op == 0x65 || op == 0x66 ||
                      op == 0x67 || op == 0xF0 || op == 0xF2 || op == 0xF3;
        if (!prefix) break;
        addr32 |= op == 0x67;
        lin = (lin + 1) & Memory::mask;
        op = m[lin];
    }
    if (addr32) lendSsToEbpOperand(first, lin);
    switch (op) {
        case 0xFB:
            inhibitNext = !cpu.interruptsEnabled();
            break;
        case 0x17:
            inhibitNext = true;
            break;
        case 0x8E:
            inhibitNext = ((m[(lin + 1) & Memory::mask] >> 3) & 7) == 2;
            break;
        case 0x9C:
            fixPushfNext = true;
            break;
        default:
            break;
    }
}

// An instruction the processor kind lacks ends the run as an invalid
// opcode at that instruction, before it runs.
bool Core::trapMissingInstruction(uint32_t lin) {
    const char* missing = missingInstruction(config.cpu, mem, lin);
    if (!missing) return false;
    run.result.faultVector = 0x06;
    run.result.error = std::string(missing) + " is not an instruction of " + processorName(config.cpu);
    run.finish(Ending::Fault);
    return true;
}

void Core::fixPushedFlags() {
    fixPushfNext = false;
    const auto& r = cpu.x();
    uint32_t a = linear(r.R_SS, r.R_SP);
    uint16_t pushed = mem.word(a);
    mem.setWord(a, cpu.correctedFlags(pushed | (r.R_FLG & 0x7000)));
}

void Core::forgetInterrupted() {
    watches.forgetOpenCalls();
    inhibitNext = false;
    fixPushfNext = false;
}

void Core::recomputeNextEvent() {
    uint64_t n = std::min({runEnd, timer.nextTick(), keyboard.nextTimedPress()});
    for (const auto& p : periodic) n = std::min(n, p.next);
    if (!oneShotIrqs.empty()) n = std::min(n, oneShotIrqs.begin()->first);
    nextEventAt = n;
}

void Core::processEvents() {
    uint64_t now = cpu.tsc();
    if (now >= runEnd) {
        run.finish(Ending::BudgetExhausted);
        return;
    }
    if (timer.tick(now)) {
        if (tracer) tracer->tick(now);
        lines.raise(0);
    }
    for (auto& p : periodic) {
        if (now >= p.next) {
            lines.raise(p.line);
            p.next = now + p.period;
        }
    }
    while (!oneShotIrqs.empty() && oneShotIrqs.begin()->first <= now) {
        lines.raise(oneShotIrqs.begin()->second);
        oneShotIrqs.erase(oneShotIrqs.begin());
    }
    keyboard.pressDue(now);
    recomputeNextEvent();
}

void Core::programLoaded(const RunOptions& o) {
    const auto& image = dos.lastLoad();
    LoadedProgram p{o.program.stem().string(), uint32_t(image.psp) << 4, (uint32_t(image.psp) + image.paragraphs) << 4,
                    image.codeBase};
    loaded.push_back(p);
    if (tracer) tracer->programLoaded(p);
}

const Trace& Core::startTrace(const TraceConfig& config) {
    tracer = std::make_unique<Tracer>(TracedDevices{cpu, pic, lines, portLog, scaffold, rom}, config, loaded);
    return tracer->trace();
}

RunResult Core::execute(uint64_t budget) {
    run.begin();
    uint64_t start = cpu.tsc();
    runEnd = budget > ~uint64_t(0) - start ? ~uint64_t(0) : start + budget;
    lines.update();      // the controllers may have been changed through Machine::picDevice()
    bus.forgetOwners();  // and memory control blocks through Machine::memory()
    recomputeNextEvent();
    auto& r = cpu.x();
    while (!run.stopped()) {
        r.mode &= ~uint32_t(_MODE_HALTED);
        x86emu_run(cpu.emu(), 0);
        if (run.stopped()) break;
        // HLT: wait for the next interrupt, letting time pass.
        if (!cpu.interruptsEnabled()) {
            run.finish(Ending::Halted);
            break;
        }
        if (!lines.pending() && nextEventAt > cpu.tsc()) r.R_TSC = nextEventAt;
    }
    runEnd = ~uint64_t(0);
    recomputeNextEvent();
    return run.result;
}

}  // namespace pcsim

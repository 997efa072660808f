// The stepping loop: one callback before every instruction decides timer
// ticks and scheduled events, hardware interrupt delivery, ROM service
// traps, and the bookkeeping for shadows, PUSHF and watched handlers.
#include "core.h"

#include <algorithm>

namespace pcsim {

namespace {

Core* coreOf(x86emu_t* e) { return static_cast<Core*>(e->_private); }

int codeHook(x86emu_t* e) { return coreOf(e)->onInstruction(); }

int interruptHook(x86emu_t* e, uint8_t num, unsigned type) { return coreOf(e)->onInterrupt(num, type); }

unsigned memioHook(x86emu_t* e, uint32_t addr, uint32_t* val, unsigned type) {
    return coreOf(e)->memio(addr, val, type);
}

}  // namespace

Core::Core(const MachineConfig& cfg)
    : config(cfg),
      emu(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)),
      arena(mem, layout::firstMcb, layout::arenaTop),
      ownerByParagraph(0x10000, 0),
      trapFlags(Memory::size, 0) {
    emu->_private = this;
    x86emu_set_memio_handler(emu.get(), memioHook);
    x86emu_set_code_handler(emu.get(), codeHook);
    x86emu_set_intr_handler(emu.get(), interruptHook);
    for (const auto& u : config.uarts) uarts.emplace_back(u.base, u.initial, u.irq >= 0 ? u.irq : standardIrqOf(u.base));
    pic.primary().state().imr = config.powerOnMasks.primary;
    pic.secondary().state().imr = config.powerOnMasks.secondary;
    dos.breakOn = config.breakOn;
    dos.currentPsp = layout::shellPsp;
    arena.reset();
    buildRom();
    setupBiosDataArea();
    installMultiplexPrograms();
    if (config.timerPeriod) timerNext = config.timerPeriod;
    setCsIp(rom.idleLoop);
    setSegment(R_SS_INDEX, rom.shellStackTop.segment);
    x().R_ESP = rom.shellStackTop.offset;
    x().R_FLG = 0x0202;
    recomputeNextEvent();
}

void Core::addTrap(FarPtr at, std::function<void()> fn) {
    trapFlags[at.linear()] = 1;
    traps[at.linear()] = std::move(fn);
}

int Core::onInstruction() {
    if (lentDs.active) returnLentDs();
    if (fixPushfNext) fixPushedFlags();
    bool inhibited = inhibitNext;
    inhibitNext = false;
    if (tsc() >= nextEventAt) {
        processEvents();
        if (stop) {
            inhibitNext = inhibited;  // a resumed run is still in the shadow
            return 1;
        }
    }
    if (irqPending && (x().R_FLG & flag::IF) && !inhibited) deliverHardwareInterrupt();
    uint32_t lin = (x().R_CS_BASE + x().R_IP) & Memory::mask;
    if (trapFlags[lin]) {
        traps[lin]();
        if (stop) return 1;
        lin = (x().R_CS_BASE + x().R_IP) & Memory::mask;
    }
    if (!openCalls.empty()) trackOpenCalls();
    decodeNext(lin);
    // libx86emu noted the instruction's address before this hook ran; after
    // a delivery or a trap's jump the instruction about to run is elsewhere.
    x().saved_cs = x().R_CS;
    x().saved_eip = x().R_EIP;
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
        bool prefix = op == 0x26 || op == 0x2E || op == 0x36 || op == 0x3E || op == 0x64 || op == 0x65 ||
                      op == 0x66 || op == 0x67 || op == 0xF0 || op == 0xF2 || op == 0xF3;
        if (!prefix) break;
        addr32 |= op == 0x67;
        lin = (lin + 1) & Memory::mask;
        op = m[lin];
    }
    if (addr32) lendSsToEbpOperand(first, lin);
    switch (op) {
        case 0xFB: inhibitNext = (x().R_FLG & flag::IF) == 0; break;
        case 0x17: inhibitNext = true; break;
        case 0x8E: inhibitNext = ((m[(lin + 1) & Memory::mask] >> 3) & 7) == 2; break;
        case 0x9C: fixPushfNext = true; break;
        default: break;
    }
}

void Core::fixPushedFlags() {
    fixPushfNext = false;
    uint32_t a = linear(x().R_SS, x().R_SP);
    uint16_t pushed = mem.word(a);
    mem.setWord(a, correctedFlags(pushed | (x().R_FLG & 0x7000)));
}

void Core::raiseIrq(int line) {
    pic.raise(line);
    updateIrqPending();
}

void Core::recomputeNextEvent() {
    uint64_t n = std::min(runEnd, timerNext);
    for (const auto& p : periodic) n = std::min(n, p.next);
    if (!oneShotIrqs.empty()) n = std::min(n, oneShotIrqs.begin()->first);
    if (!timedKeys.empty()) n = std::min(n, timedKeys.begin()->first);
    nextEventAt = n;
}

void Core::processEvents() {
    uint64_t now = tsc();
    if (now >= runEnd) {
        finish(Ending::BudgetExhausted);
        return;
    }
    if (now >= timerNext) {
        raiseIrq(0);
        timerNext = now + config.timerPeriod;
    }
    for (auto& p : periodic) {
        if (now >= p.next) {
            raiseIrq(p.line);
            p.next = now + p.period;
        }
    }
    while (!oneShotIrqs.empty() && oneShotIrqs.begin()->first <= now) {
        raiseIrq(oneShotIrqs.begin()->second);
        oneShotIrqs.erase(oneShotIrqs.begin());
    }
    while (!timedKeys.empty() && timedKeys.begin()->first <= now) {
        pressKey(timedKeys.begin()->second);
        timedKeys.erase(timedKeys.begin());
    }
    recomputeNextEvent();
}

RunResult Core::execute(uint64_t budget) {
    runStart = tsc();
    consoleStart = dos.console.size();
    runEnd = budget > ~uint64_t(0) - runStart ? ~uint64_t(0) : runStart + budget;
    stop = false;
    running = true;
    updateIrqPending();  // the controllers may have been changed through Machine::picDevice()
    ownerGeneration = ~uint64_t(0);  // and memory control blocks through Machine::memory()
    recomputeNextEvent();
    while (!stop) {
        emu->x86.mode &= ~uint32_t(_MODE_HALTED);
        x86emu_run(emu.get(), 0);
        if (stop) break;
        // HLT: wait for the next interrupt, letting time pass.
        if (!(x().R_FLG & flag::IF)) {
            finish(Ending::Halted);
            break;
        }
        if (!irqPending && nextEventAt > tsc()) x().R_TSC = nextEventAt;
    }
    running = false;
    runEnd = ~uint64_t(0);
    recomputeNextEvent();
    return result;
}

void Core::finish(Ending e) {
    result.ending = e;
    result.instructions = tsc() - runStart;
    result.console = dos.console.substr(consoleStart);
    result.stoppedAt = {x().R_CS, x().R_IP};
    stop = true;
}

}  // namespace pcsim

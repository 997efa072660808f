// The machine's stepping loop: one callback before every instruction
// decides timer ticks and scheduled events, hardware interrupt delivery,
// ROM service traps, and the bookkeeping for shadows and PUSHF.  Interrupt
// dispatch is done here rather than by libx86emu so that software INTs,
// exceptions and hardware interrupts all push the same frame (with the
// processor kind's FLAGS image) and so that observers see every entry.
#include "core.h"

#include <algorithm>

#include "board.h"
#include "instruction_screen.h"
#include "pcsim/layout.h"

namespace pcsim {

namespace {

Core* coreOf(x86emu_t* e) { return static_cast<Core*>(e->_private); }

std::vector<Uart> uartsOf(const MachineConfig& config) {
    std::vector<Uart> uarts;
    for (const auto& u : config.uarts)
        uarts.emplace_back(u.base, u.initial, u.irq >= 0 ? u.irq : standardIrqOf(u.base));
    return uarts;
}

}  // namespace

Core::Core(const MachineConfig& config)
    : config_(config),
      cpu_(config_.cpu, mem_),
      pic_(picWiringOf(config_.board)),
      uarts_(uartsOf(config_)),
      pci_(config_.pci),
      timer_(config_.timerPeriod),
      run_(cpu_, console_),
      keyboard_(cpu_, mem_, lines_, run_, rom_, config_.enhancedKeyboard),
      console_(keyboard_),
      bios_(cpu_, mem_, console_, config_, uarts_, pci_),
      mouse_(cpu_, config_.mouseButtons),
      arena_(mem_, layout::firstMcb, layout::arenaTop),
      dos_(cpu_, mem_, arena_, keyboard_, console_, run_, config_, rom_),
      bus_(cpu_, mem_, portLog_) {
    attachBoard(config_.board, bus_, {pic_, lines_, keyboard_, pci_, uarts_, nmiMask_});
    bus_.watchWrites(guardedWrites_);
    x86emu_t* e = cpu_.emu();
    e->_private = this;
    x86emu_set_memio_handler(e, [](x86emu_t* e, uint32_t addr, uint32_t* val, unsigned type) {
        return coreOf(e)->bus_.memio(addr, val, type);
    });
    x86emu_set_code_handler(e, [](x86emu_t* e) { return coreOf(e)->onInstruction(); });
    x86emu_set_intr_handler(e,
                            [](x86emu_t* e, uint8_t num, unsigned type) { return coreOf(e)->onInterrupt(num, type); });
    pic_.primary().state().imr = config_.powerOnMasks.primary;
    if (pic_.cascaded()) pic_.secondary().state().imr = config_.powerOnMasks.secondary;
    arena_.reset();
    rom_ = buildRom({config_, mem_, cpu_, traps_, run_, keyboard_, bios_, mouse_, dos_});
    bios_.powerOn();
    cpu_.setCsIp(rom_.idleLoop);
    cpu_.setSegment(R_SS_INDEX, rom_.shellStackTop.segment);
    cpu_.x().R_ESP = rom_.shellStackTop.offset;
    cpu_.x().R_FLG = 0x0202;
    recomputeNextEvent();
}

// ---- running --------------------------------------------------------------

RunResult Core::run(const RunOptions& options) {
    RunResult loaded = dos_.load(options);
    if (loaded.ending == Ending::LoadFailed) return loaded;
    forgetInterrupted();
    programLoaded(options);
    run_.start(loaded.psp);
    RunResult r = execute(options.budget);
    r.psp = loaded.psp;
    return r;
}

RunResult Core::idle(uint64_t instructions) {
    cpu_.setCsIp(rom_.idleLoop);
    cpu_.setSegment(R_SS_INDEX, rom_.shellStackTop.segment);
    cpu_.x().R_ESP = rom_.shellStackTop.offset;
    cpu_.x().R_FLG |= flag::IF;
    dos_.setCurrentPsp(layout::shellPsp);
    forgetInterrupted();  // whatever was interrupted there will not return
    run_.start(layout::shellPsp);
    return execute(instructions);
}

RunResult Core::resume(uint64_t budget) {
    run_.start(dos_.currentPsp());
    return execute(budget);
}

Uart* Core::uart(uint16_t base) {
    for (auto& u : uarts_)
        if (u.base() == base) return &u;
    return nullptr;
}

// ---- events ---------------------------------------------------------------

void Core::raiseIrqAt(int line, uint64_t instruction) {
    oneShotIrqs_.emplace(instruction, line);
    recomputeNextEvent();
}

void Core::raiseIrqEvery(int line, uint64_t period, uint64_t firstAt) {
    if (period == 0) return;
    stopRaising(line);
    periodic_.push_back({line, period, firstAt ? firstAt : cpu_.tsc() + period});
    recomputeNextEvent();
}

void Core::stopRaising(int line) {
    std::erase_if(periodic_, [line](const PeriodicIrq& e) { return e.line == line; });
    recomputeNextEvent();
}

void Core::typeKeyAt(Key key, uint64_t instruction) {
    keyboard_.pressAt(instruction, key);
    recomputeNextEvent();
}

void Core::recomputeNextEvent() {
    uint64_t n = std::min({runEnd_, timer_.nextTick(), keyboard_.nextTimedPress()});
    for (const auto& p : periodic_) n = std::min(n, p.next);
    if (!oneShotIrqs_.empty()) n = std::min(n, oneShotIrqs_.begin()->first);
    nextEventAt_ = n;
}

void Core::processEvents() {
    uint64_t now = cpu_.tsc();
    if (now >= runEnd_) {
        run_.finish(Ending::BudgetExhausted);
        return;
    }
    if (timer_.tick(now)) {
        for (Observer* o : observers_) o->timerTicked(now);
        lines_.raise(0);
    }
    for (auto& p : periodic_) {
        if (now >= p.next) {
            lines_.raise(p.line);
            p.next = now + p.period;
        }
    }
    while (!oneShotIrqs_.empty() && oneShotIrqs_.begin()->first <= now) {
        lines_.raise(oneShotIrqs_.begin()->second);
        oneShotIrqs_.erase(oneShotIrqs_.begin());
    }
    keyboard_.pressDue(now);
    recomputeNextEvent();
}

// ---- the stepping loop ----------------------------------------------------

RunResult Core::execute(uint64_t budget) {
    run_.begin();
    uint64_t start = cpu_.tsc();
    runEnd_ = budget > ~uint64_t(0) - start ? ~uint64_t(0) : start + budget;
    lines_.update();                // the controllers may have been changed through Machine::picDevice()
    guardedWrites_.forgetOwners();  // and memory control blocks through Machine::memory()
    recomputeNextEvent();
    auto& r = cpu_.x();
    while (!run_.stopped()) {
        r.mode &= ~uint32_t(_MODE_HALTED);
        x86emu_run(cpu_.emu(), 0);
        if (run_.stopped()) break;
        // HLT: wait for the next interrupt, letting time pass.
        if (!cpu_.interruptsEnabled()) {
            run_.finish(Ending::Halted);
            break;
        }
        if (!lines_.pending() && nextEventAt_ > cpu_.tsc()) r.R_TSC = nextEventAt_;
    }
    runEnd_ = ~uint64_t(0);
    recomputeNextEvent();
    return run_.result;
}

int Core::onInstruction() {
    ebp_.giveBack();
    if (fixPushfNext_) fixPushedFlags();
    bool inhibited = inhibitNext_;
    inhibitNext_ = false;
    if (cpu_.tsc() >= nextEventAt_) {
        processEvents();
        if (run_.stopped()) {
            inhibitNext_ = inhibited;  // a resumed run is still in the shadow
            return 1;
        }
    }
    if (lines_.pending() && cpu_.interruptsEnabled() && !inhibited) deliverHardwareInterrupt();
    uint32_t lin = cpu_.linearIp();
    if (traps_.run(lin)) {
        if (run_.stopped()) return 1;
        lin = cpu_.linearIp();
    }
    if (config_.trapNewerInstructions && trapMissingInstruction(lin)) return 1;
    for (Observer* o : observers_) o->beforeInstruction();
    decodeNext(lin);
    // libx86emu noted the instruction's address before this hook ran; after
    // a delivery or a trap's jump the instruction about to run is elsewhere.
    auto& r = cpu_.x();
    r.saved_cs = r.R_CS;
    r.saved_eip = r.R_EIP;
    return 0;
}

// Looks at the instruction about to execute for what the next boundary
// needs to know: STI (with IF clear), MOV SS and POP SS keep interrupts off
// for one more instruction; PUSHF's pushed image needs the processor
// kind's bits 12-15; an a32 [ebp+disp8] operand needs SS (ebp_segment.h).
void Core::decodeNext(uint32_t lin) {
    const uint8_t* m = mem_.raw();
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
    if (addr32) ebp_.lendSsIfNeeded(first, lin);
    switch (op) {
        case 0xFB:
            inhibitNext_ = !cpu_.interruptsEnabled();
            break;
        case 0x17:
            inhibitNext_ = true;
            break;
        case 0x8E:
            inhibitNext_ = ((m[(lin + 1) & Memory::mask] >> 3) & 7) == 2;
            break;
        case 0x9C:
            fixPushfNext_ = true;
            break;
        default:
            break;
    }
}

// An instruction the processor kind lacks ends the run as an invalid
// opcode at that instruction, before it runs.
bool Core::trapMissingInstruction(uint32_t lin) {
    const char* missing = missingInstruction(config_.cpu, mem_, lin);
    if (!missing) return false;
    run_.result.faultVector = 0x06;
    run_.result.error = std::string(missing) + " is not an instruction of " + processorName(config_.cpu);
    run_.finish(Ending::Fault);
    return true;
}

void Core::fixPushedFlags() {
    fixPushfNext_ = false;
    const auto& r = cpu_.x();
    uint32_t a = linear(r.R_SS, r.R_SP);
    uint16_t pushed = mem_.word(a);
    mem_.setWord(a, cpu_.correctedFlags(pushed | (r.R_FLG & 0x7000)));
}

void Core::forgetInterrupted() {
    for (Observer* o : observers_) o->interruptedForgotten();
    inhibitNext_ = false;
    fixPushfNext_ = false;
}

void Core::programLoaded(const RunOptions& o) {
    const auto& image = dos_.lastLoad();
    LoadedProgram p{o.program.stem().string(), uint32_t(image.psp) << 4, (uint32_t(image.psp) + image.paragraphs) << 4,
                    image.codeBase};
    loaded_.push_back(p);
    for (Observer* obs : observers_) obs->programLoaded(p);
}

// ---- interrupt delivery ---------------------------------------------------

int Core::onInterrupt(uint8_t num, unsigned type) {
    const auto& r = cpu_.x();
    FarPtr ret{r.R_CS, r.R_IP};
    // A fault returns to the faulting instruction (libx86emu marks those
    // "restart", the divide error among them, though it raises that one as
    // a software interrupt); the 8086's divide error returns behind it.
    bool restart = (type & INTR_MODE_RESTART) && !(num == 0 && config_.cpu == CpuKind::i8086);
    if (restart) ret = cpu_.executing();
    dispatch(num, ret, false, -1);
    return 1;
}

void Core::dispatch(uint8_t vector, FarPtr returnTo, bool hardware, int irq) {
    for (Observer* o : observers_) o->interruptEntered(vector, returnTo, hardware, irq);
    cpu_.push16(cpu_.correctedFlags(cpu_.x().R_FLG));
    cpu_.push16(returnTo.segment);
    cpu_.push16(returnTo.offset);
    cpu_.x().R_FLG &= ~(flag::IF | flag::TF);
    cpu_.setCsIp(mem_.farPtr(uint32_t(vector) * 4));
}

void Core::deliverHardwareInterrupt() {
    lines_.update();
    if (!lines_.pending()) return;
    int irq = -1;
    uint8_t vector = lines_.acknowledge(&irq);
    dispatch(vector, {cpu_.x().R_CS, cpu_.x().R_IP}, true, irq);
}

}  // namespace pcsim

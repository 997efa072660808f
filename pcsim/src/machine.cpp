// Machine: the public face over Core.
#include "pcsim/machine.h"

#include "core.h"

namespace pcsim {

Machine::Machine(const MachineConfig& config) : core_(std::make_unique<Core>(config)) {}
Machine::~Machine() = default;
Machine::Machine(Machine&&) noexcept = default;
Machine& Machine::operator=(Machine&&) noexcept = default;

const MachineConfig& Machine::config() const { return core_->config; }

RunResult Machine::run(const RunOptions& options) {
    RunResult loaded = core_->dos.load(options);
    if (loaded.ending == Ending::LoadFailed) return loaded;
    core_->forgetInterrupted();
    core_->programLoaded(options);
    core_->run.start(loaded.psp);
    RunResult r = core_->execute(options.budget);
    r.psp = loaded.psp;
    return r;
}

RunResult Machine::run(const std::filesystem::path& program, std::string_view tail,
                       std::vector<std::string> environment, uint64_t budget) {
    RunOptions o;
    o.program = program;
    o.tail = std::string(tail);
    o.environment = std::move(environment);
    o.budget = budget;
    return run(o);
}

RunResult Machine::idle(uint64_t instructions) {
    Core& c = *core_;
    c.cpu.setCsIp(c.rom.idleLoop);
    c.cpu.setSegment(R_SS_INDEX, c.rom.shellStackTop.segment);
    c.cpu.x().R_ESP = c.rom.shellStackTop.offset;
    c.cpu.x().R_FLG |= flag::IF;
    c.dos.setCurrentPsp(layout::shellPsp);
    c.forgetInterrupted();  // whatever was interrupted there will not return
    c.run.start(layout::shellPsp);
    return c.execute(instructions);
}

RunResult Machine::resume(uint64_t budget) {
    core_->run.start(core_->dos.currentPsp());
    return core_->execute(budget);
}

uint64_t Machine::instructions() const { return core_->cpu.tsc(); }
Registers Machine::registers() const { return core_->cpu.registers(); }
const std::string& Machine::console() const { return core_->console.text(); }

uint8_t Machine::readByte(FarPtr at) const { return core_->mem.byte(at.linear()); }
uint16_t Machine::readWord(FarPtr at) const { return core_->mem.word(at.linear()); }
FarPtr Machine::readFarPtr(FarPtr at) const { return core_->mem.farPtr(at.linear()); }
std::vector<uint8_t> Machine::readBytes(FarPtr at, size_t count) const { return core_->mem.bytes(at.linear(), count); }
void Machine::writeByte(FarPtr at, uint8_t value) { core_->mem.setByte(at.linear(), value); }
void Machine::writeWord(FarPtr at, uint16_t value) { core_->mem.setWord(at.linear(), value); }
void Machine::writeFarPtr(FarPtr at, FarPtr value) { core_->mem.setFarPtr(at.linear(), value); }
void Machine::writeBytes(FarPtr at, const std::vector<uint8_t>& bytes) { core_->mem.setBytes(at.linear(), bytes); }
Memory& Machine::memory() { return core_->mem; }
const Memory& Machine::memory() const { return core_->mem; }

FarPtr Machine::vector(uint8_t n) const { return core_->mem.farPtr(uint32_t(n) * 4); }
void Machine::setVector(uint8_t n, FarPtr handler) { core_->mem.setFarPtr(uint32_t(n) * 4, handler); }
VectorTable Machine::vectors() const {
    VectorTable t;
    for (int n = 0; n < 256; ++n) t.entries[size_t(n)] = vector(uint8_t(n));
    return t;
}

std::vector<VectorChange> diff(const VectorTable& before, const VectorTable& after) {
    std::vector<VectorChange> out;
    for (int n = 0; n < 256; ++n)
        if (before.entries[size_t(n)] != after.entries[size_t(n)])
            out.push_back({uint8_t(n), before.entries[size_t(n)], after.entries[size_t(n)]});
    return out;
}

std::vector<MemoryBlock> Machine::memoryChain() const { return core_->arena.chain(); }
uint16_t Machine::largestFreeBlock() const { return core_->arena.largestFree(); }
bool Machine::breakState() const { return core_->dos.breakOn(); }
uint16_t Machine::currentPsp() const { return core_->dos.currentPsp(); }
uint32_t Machine::timerTicks() const { return core_->mem.dword(bda::base + bda::tickCount); }

PicState Machine::pic() const { return core_->pic.state(); }
Pic& Machine::picDevice() { return core_->pic; }
std::optional<uint8_t> Machine::nmiMask() const {
    if (!core_->nmiMask) return std::nullopt;
    return core_->nmiMask->value();
}
Uart* Machine::uart(uint16_t base) {
    for (auto& u : core_->uarts)
        if (u.base() == base) return &u;
    return nullptr;
}
bool Machine::uartInterrupt(uint16_t base, UartInterrupt kind) {
    Uart* u = uart(base);
    if (!u || !u->signal(kind) || u->irq() < 0) return false;
    core_->lines.raise(u->irq());
    return true;
}

std::vector<PortAccess> Machine::uartAccesses(uint16_t base) const {
    return core_->portLog.forRange(base, uint16_t(base + 7));
}
const PortLog& Machine::portLog() const { return core_->portLog; }
PortLog& Machine::portLog() { return core_->portLog; }
uint32_t Machine::mouseCalls() const { return core_->mouse.calls(); }
const std::vector<uint16_t>& Machine::mouseCallAx() const { return core_->mouse.callAx(); }

void Machine::raiseIrq(int line) { core_->lines.raise(line); }
void Machine::out(uint16_t port, uint8_t value) { core_->bus.out(port, value); }

void Machine::raiseIrqAt(int line, uint64_t instruction) {
    core_->oneShotIrqs.emplace(instruction, line);
    core_->recomputeNextEvent();
}

void Machine::raiseIrqEvery(int line, uint64_t period, uint64_t firstAt) {
    if (period == 0) return;
    stopRaising(line);
    core_->periodic.push_back({line, period, firstAt ? firstAt : instructions() + period});
    core_->recomputeNextEvent();
}

void Machine::stopRaising(int line) {
    auto& p = core_->periodic;
    std::erase_if(p, [line](const PeriodicIrq& e) { return e.line == line; });
    core_->recomputeNextEvent();
}

void Machine::typeKey(Key key) { core_->keyboard.typeWhenWaited(key); }
void Machine::typeText(std::string_view text) {
    for (char c : text) typeKey(keys::ascii(c));
}
void Machine::typeKeyAt(Key key, uint64_t instruction) {
    core_->keyboard.pressAt(instruction, key);
    core_->recomputeNextEvent();
}
void Machine::typeKeyAfterOutput(Key key, size_t bytes) { core_->console.pressAfter(bytes, key); }
size_t Machine::keysNotYetPressed() const {
    return core_->keyboard.keysNotYetPressed() + core_->console.keysNotYetPressed();
}
std::vector<uint16_t> Machine::keyBuffer() const {
    std::vector<uint16_t> out;
    const Memory& m = core_->mem;
    uint16_t head = m.word(bda::base + bda::kbdHead), tail = m.word(bda::base + bda::kbdTail);
    uint16_t start = m.word(bda::base + bda::kbdStartPtr), end = m.word(bda::base + bda::kbdEndPtr);
    for (int guard = 0; head != tail && guard < 32; ++guard) {
        out.push_back(m.word(bda::base + head));
        head = uint16_t(head + 2);
        if (head >= end) head = start;
    }
    return out;
}

SoftwareRoutine& Machine::installRoutine(uint8_t vector, const RoutineScript& script) {
    return core_->scaffold.installRoutine(vector, script);
}
ChainHook& Machine::hookVector(uint8_t vector) { return core_->scaffold.hookVector(vector); }
const MultiplexProgramCalls* Machine::multiplexProgram(uint8_t id) const {
    return core_->scaffold.multiplexProgram(id);
}

HandlerWatch& Machine::watchVector(uint8_t vector) { return core_->watches.watch(vector); }

WriteGuard& Machine::writeGuard() { return core_->guard; }

void Machine::traceInstructions(bool on) {
    if (on && !core_->trace.on) core_->trace.executed.clear();
    core_->trace.on = on;
}
const std::vector<ExecutedInstruction>& Machine::executedInstructions() const { return core_->trace.executed; }

const Trace& Machine::startTrace(const TraceConfig& config) { return core_->startTrace(config); }
void Machine::stopTrace() { core_->tracer.reset(); }
const Trace* Machine::trace() const { return core_->tracer ? &core_->tracer->trace() : nullptr; }

}  // namespace pcsim

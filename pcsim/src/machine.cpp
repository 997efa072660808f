// Machine: the public face over the machine itself (Core), the stand-ins
// for other software (Scaffold) and what observes the machine (handler
// watches, the instruction list, the interrupt trace).
#include "pcsim/machine.h"

#include "core.h"
#include "instruction_recorder.h"
#include "scaffold.h"
#include "tracer.h"
#include "watches.h"

namespace pcsim {

struct MachineParts {
    explicit MachineParts(const MachineConfig& config)
        : core(config),
          scaffold(core.cpu(), core.memory(), core.traps(), core.lines(), core.rom()),
          watches(core.cpu()),
          recorder(core.cpu()) {
        scaffold.installMultiplexPrograms(core.config().multiplexPrograms);
        core.addObserver(watches);
    }

    // The core as the machine's const functions see it.
    const Core& view() const { return core; }

    Core core;
    Scaffold scaffold;
    Watches watches;
    InstructionRecorder recorder;
    bool recording = false;
    std::unique_ptr<Tracer> tracer;  // while a trace is on
};

Machine::Machine(const MachineConfig& config) : parts_(std::make_unique<MachineParts>(config)) {}
Machine::~Machine() = default;
Machine::Machine(Machine&&) noexcept = default;
Machine& Machine::operator=(Machine&&) noexcept = default;

const MachineConfig& Machine::config() const { return parts_->view().config(); }

RunResult Machine::run(const RunOptions& options) { return parts_->core.run(options); }

RunResult Machine::run(const std::filesystem::path& program, std::string_view tail,
                       std::vector<std::string> environment, uint64_t budget) {
    RunOptions o;
    o.program = program;
    o.tail = std::string(tail);
    o.environment = std::move(environment);
    o.budget = budget;
    return run(o);
}

RunResult Machine::idle(uint64_t instructions) { return parts_->core.idle(instructions); }
RunResult Machine::resume(uint64_t budget) { return parts_->core.resume(budget); }

uint64_t Machine::instructions() const { return parts_->view().cpu().tsc(); }
Registers Machine::registers() const { return parts_->view().cpu().registers(); }
const std::string& Machine::console() const { return parts_->view().console().text(); }

uint8_t Machine::readByte(FarPtr at) const { return memory().byte(at.linear()); }
uint16_t Machine::readWord(FarPtr at) const { return memory().word(at.linear()); }
FarPtr Machine::readFarPtr(FarPtr at) const { return memory().farPtr(at.linear()); }
std::vector<uint8_t> Machine::readBytes(FarPtr at, size_t count) const { return memory().bytes(at.linear(), count); }
void Machine::writeByte(FarPtr at, uint8_t value) { memory().setByte(at.linear(), value); }
void Machine::writeWord(FarPtr at, uint16_t value) { memory().setWord(at.linear(), value); }
void Machine::writeFarPtr(FarPtr at, FarPtr value) { memory().setFarPtr(at.linear(), value); }
void Machine::writeBytes(FarPtr at, const std::vector<uint8_t>& bytes) { memory().setBytes(at.linear(), bytes); }
Memory& Machine::memory() { return parts_->core.memory(); }
const Memory& Machine::memory() const { return parts_->view().memory(); }

FarPtr Machine::vector(uint8_t n) const { return memory().farPtr(uint32_t(n) * 4); }
void Machine::setVector(uint8_t n, FarPtr handler) { memory().setFarPtr(uint32_t(n) * 4, handler); }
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

std::vector<MemoryBlock> Machine::memoryChain() const { return parts_->view().arena().chain(); }
uint16_t Machine::largestFreeBlock() const { return parts_->view().arena().largestFree(); }
bool Machine::breakState() const { return parts_->view().dos().breakOn(); }
uint16_t Machine::currentPsp() const { return parts_->view().dos().currentPsp(); }
uint32_t Machine::timerTicks() const { return memory().dword(bda::base + bda::tickCount); }

PicState Machine::pic() const { return parts_->view().pic().state(); }
Pic& Machine::picDevice() { return parts_->core.pic(); }
std::optional<uint8_t> Machine::nmiMask() const {
    const auto& latch = parts_->view().nmiMask();
    if (!latch) return std::nullopt;
    return latch->value();
}
Uart* Machine::uart(uint16_t base) { return parts_->core.uart(base); }
bool Machine::uartInterrupt(uint16_t base, UartInterrupt kind) {
    Uart* u = uart(base);
    if (!u || !u->signal(kind) || u->irq() < 0) return false;
    parts_->core.lines().raise(u->irq());
    return true;
}

std::vector<PortAccess> Machine::uartAccesses(uint16_t base) const {
    return portLog().forRange(base, uint16_t(base + 7));
}
const PortLog& Machine::portLog() const { return parts_->view().portLog(); }
PortLog& Machine::portLog() { return parts_->core.portLog(); }
uint32_t Machine::mouseCalls() const { return parts_->view().mouse().calls(); }
const std::vector<uint16_t>& Machine::mouseCallAx() const { return parts_->view().mouse().callAx(); }

void Machine::raiseIrq(int line) { parts_->core.lines().raise(line); }
void Machine::out(uint16_t port, uint8_t value) { parts_->core.out(port, value); }
void Machine::raiseIrqAt(int line, uint64_t instruction) { parts_->core.raiseIrqAt(line, instruction); }
void Machine::raiseIrqEvery(int line, uint64_t period, uint64_t firstAt) {
    parts_->core.raiseIrqEvery(line, period, firstAt);
}
void Machine::stopRaising(int line) { parts_->core.stopRaising(line); }

void Machine::typeKey(Key key) { parts_->core.keyboard().typeWhenWaited(key); }
void Machine::typeText(std::string_view text) {
    for (char c : text) typeKey(keys::ascii(c));
}
void Machine::typeKeyAt(Key key, uint64_t instruction) { parts_->core.typeKeyAt(key, instruction); }
void Machine::typeKeyAfterOutput(Key key, size_t bytes) { parts_->core.console().pressAfter(bytes, key); }
size_t Machine::keysNotYetPressed() const {
    return parts_->view().keyboard().keysNotYetPressed() + parts_->view().console().keysNotYetPressed();
}
std::vector<uint16_t> Machine::keyBuffer() const { return parts_->view().keyboard().bufferedKeys(); }

SoftwareRoutine& Machine::installRoutine(uint8_t vector, const RoutineScript& script) {
    return parts_->scaffold.installRoutine(vector, script);
}
ChainHook& Machine::hookVector(uint8_t vector) { return parts_->scaffold.hookVector(vector); }
const MultiplexProgramCalls* Machine::multiplexProgram(uint8_t id) const {
    return parts_->scaffold.multiplexProgram(id);
}

HandlerWatch& Machine::watchVector(uint8_t vector) { return parts_->watches.watch(vector); }

WriteGuard& Machine::writeGuard() { return parts_->core.writeGuard(); }

void Machine::traceInstructions(bool on) {
    MachineParts& p = *parts_;
    if (on == p.recording) return;
    p.recording = on;
    if (on) {
        p.recorder.clear();
        p.core.addObserver(p.recorder);
    } else {
        p.core.removeObserver(p.recorder);
    }
}
const std::vector<ExecutedInstruction>& Machine::executedInstructions() const { return parts_->recorder.executed(); }

const Trace& Machine::startTrace(const TraceConfig& config) {
    MachineParts& p = *parts_;
    stopTrace();
    Core& c = p.core;
    const Scaffold& scaffold = p.scaffold;
    p.tracer = std::make_unique<Tracer>(
        TracedDevices{c.cpu(), c.pic(), c.lines(), c.portLog(), c.rom(),
                      [&scaffold](uint32_t linear) { return scaffold.routineAt(linear); }},
        config, c.loadedPrograms());
    c.addObserver(*p.tracer);
    return p.tracer->trace();
}
void Machine::stopTrace() {
    MachineParts& p = *parts_;
    if (!p.tracer) return;
    p.core.removeObserver(*p.tracer);
    p.tracer.reset();
}
const Trace* Machine::trace() const { return parts_->tracer ? &parts_->tracer->trace() : nullptr; }

}  // namespace pcsim

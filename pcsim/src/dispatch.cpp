// Interrupt dispatch through the vector table, done here rather than by
// libx86emu so that software INTs, exceptions and hardware interrupts all
// push the same frame (with the processor kind's FLAGS image) and so that
// watched vectors see every entry.
#include "core.h"

namespace pcsim {

int Core::onInterrupt(uint8_t num, unsigned type) {
    const auto& r = cpu.x();
    FarPtr ret{r.R_CS, r.R_IP};
    // A fault returns to the faulting instruction (libx86emu marks those
    // "restart", the divide error among them, though it raises that one as
    // a software interrupt); the 8086's divide error returns behind it.
    bool restart = (type & INTR_MODE_RESTART) && !(num == 0 && config.cpu == CpuKind::i8086);
    if (restart) ret = cpu.executing();
    dispatch(num, ret, false, -1);
    return 1;
}

void Core::dispatch(uint8_t vector, FarPtr returnTo, bool hardware, int irq) {
    watches.enter(vector, returnTo, hardware, irq);
    cpu.push16(cpu.correctedFlags(cpu.x().R_FLG));
    cpu.push16(returnTo.segment);
    cpu.push16(returnTo.offset);
    cpu.x().R_FLG &= ~(flag::IF | flag::TF);
    cpu.setCsIp(mem.farPtr(uint32_t(vector) * 4));
}

void Core::deliverHardwareInterrupt() {
    lines.update();
    if (!lines.pending()) return;
    int irq = -1;
    uint8_t vector = lines.acknowledge(&irq);
    dispatch(vector, {cpu.x().R_CS, cpu.x().R_IP}, true, irq);
}

}  // namespace pcsim

// Interrupt dispatch through the vector table, done here rather than by
// libx86emu so that software INTs, exceptions and hardware interrupts all
// push the same frame (with the processor kind's FLAGS image) and so that
// watched vectors see every entry.
#include "core.h"

namespace pcsim {

int Core::onInterrupt(uint8_t num, unsigned type) {
    FarPtr ret{x().R_CS, x().R_IP};
    // A fault returns to the faulting instruction (libx86emu marks those
    // "restart", the divide error among them, though it raises that one as
    // a software interrupt); the 8086's divide error returns behind it.
    bool restart = (type & INTR_MODE_RESTART) && !(num == 0 && config.cpu == CpuKind::i8086);
    if (restart) ret = {x().saved_cs, uint16_t(x().saved_eip)};
    dispatch(num, ret, false, -1);
    return 1;
}

void Core::dispatch(uint8_t vector, FarPtr returnTo, bool hardware, int irq) {
    HandlerWatch* w = watchByVector[vector];
    if (w) {
        HandlerCall call;
        call.vector = vector;
        call.hardware = hardware;
        call.irq = irq;
        call.entry = registers();
        call.entry.cs = returnTo.segment;
        call.entry.ip = returnTo.offset;
        call.lowestSp = uint16_t(x().R_SP - 6);
        call.enteredAt = tsc();
        w->calls.push_back(call);
        openCalls.push_back({w, w->calls.size() - 1, x().R_SS, x().R_SP, returnTo});
    }
    push16(correctedFlags(x().R_FLG));
    push16(returnTo.segment);
    push16(returnTo.offset);
    x().R_FLG &= ~(flag::IF | flag::TF);
    setCsIp(mem.farPtr(uint32_t(vector) * 4));
}

void Core::deliverHardwareInterrupt() {
    updateIrqPending();
    if (!irqPending) return;
    int irq = -1;
    uint8_t vector = pic.acknowledge(&irq);
    updateIrqPending();
    dispatch(vector, {x().R_CS, x().R_IP}, true, irq);
}

// Open calls end at the boundary where the interrupted program's frame has
// been popped and execution is back at its return address.
void Core::trackOpenCalls() {
    const auto& r = x();
    for (size_t i = 0; i < openCalls.size();) {
        OpenCall& c = openCalls[i];
        HandlerCall& call = c.watch->calls[c.index];
        if (r.R_SS == c.ss) {
            if (r.R_SP < call.lowestSp) call.lowestSp = r.R_SP;
            if (r.R_SP == c.sp && r.R_CS == c.returnTo.segment && r.R_IP == c.returnTo.offset) {
                call.exit = registers();
                call.returnedAt = tsc();
                openCalls.erase(openCalls.begin() + long(i));
                continue;
            }
        }
        ++i;
    }
}

}  // namespace pcsim

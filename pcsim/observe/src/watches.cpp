// Entries into watched handlers and the IRETs that end them.
#include "watches.h"

namespace pcsim {

HandlerWatch& Watches::watch(uint8_t vector) {
    if (!byVector_[vector]) {
        watches_.push_back({vector, {}});
        byVector_[vector] = &watches_.back();
    }
    return *byVector_[vector];
}

void Watches::open(HandlerWatch& w, FarPtr returnTo, bool hardware, int irq) {
    const auto& r = cpu_.x();
    HandlerCall call;
    call.vector = w.vector;
    call.hardware = hardware;
    call.irq = irq;
    call.entry = cpu_.registers();
    call.entry.cs = returnTo.segment;
    call.entry.ip = returnTo.offset;
    call.lowestSp = uint16_t(r.R_SP - 6);
    call.enteredAt = cpu_.tsc();
    w.calls.push_back(call);
    open_.push_back({&w, w.calls.size() - 1, r.R_SS, r.R_SP, returnTo});
}

// Open calls end at the boundary where the interrupted program's frame has
// been popped and execution is back at its return address.
void Watches::trackOpenCalls() {
    const auto& r = cpu_.x();
    for (size_t i = 0; i < open_.size();) {
        OpenCall& c = open_[i];
        HandlerCall& call = c.watch->calls[c.index];
        if (r.R_SS == c.ss) {
            if (r.R_SP < call.lowestSp) call.lowestSp = r.R_SP;
            if (r.R_SP == c.sp && r.R_CS == c.returnTo.segment && r.R_IP == c.returnTo.offset) {
                call.exit = cpu_.registers();
                call.returnedAt = cpu_.tsc();
                open_.erase(open_.begin() + long(i));
                continue;
            }
        }
        ++i;
    }
}

}  // namespace pcsim

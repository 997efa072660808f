// Watched vectors: every entry into a watched handler, the registers at
// entry and after the IRET that pops its frame, and the lowest SP between.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "cpu.h"
#include "pcsim/watch.h"

namespace pcsim {

class Watches {
public:
    explicit Watches(const Cpu& cpu) : cpu_(cpu) {}

    HandlerWatch& watch(uint8_t vector);
    // Dispatch through `vector` is about to push the frame returning to `returnTo`.
    void enter(uint8_t vector, FarPtr returnTo, bool hardware, int irq) {
        if (HandlerWatch* w = byVector_[vector]) open(*w, returnTo, hardware, irq);
    }
    // Before every instruction: the calls whose frame has been popped end.
    void track() {
        if (!open_.empty()) trackOpenCalls();
    }
    // Whatever was interrupted will not return (a new program, the idle loop).
    void forgetOpenCalls() { open_.clear(); }

private:
    struct OpenCall {
        HandlerWatch* watch;
        size_t index;
        uint16_t ss;
        uint16_t sp;  // interrupted program's SP (before the frame)
        FarPtr returnTo;
    };
    void open(HandlerWatch& w, FarPtr returnTo, bool hardware, int irq);
    void trackOpenCalls();

    const Cpu& cpu_;
    std::array<HandlerWatch*, 256> byVector_{};
    std::deque<HandlerWatch> watches_;
    std::vector<OpenCall> open_;
};

}  // namespace pcsim

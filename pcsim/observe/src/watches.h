// Watched vectors: every entry into a watched handler, the registers at
// entry and after the IRET that pops its frame, and the lowest SP between.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "cpu.h"
#include "observer.h"
#include "pcsim/watch.h"

namespace pcsim {

class Watches final : public Observer {
public:
    explicit Watches(const Cpu& cpu) : cpu_(cpu) {}

    HandlerWatch& watch(uint8_t vector);

    void interruptEntered(uint8_t vector, FarPtr returnTo, bool hardware, int irq) override {
        if (HandlerWatch* w = byVector_[vector]) open(*w, returnTo, hardware, irq);
    }
    // The calls whose frame has been popped end.
    void beforeInstruction() override {
        if (!open_.empty()) trackOpenCalls();
    }
    void interruptedForgotten() override { open_.clear(); }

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

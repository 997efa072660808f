// The controllers as the devices and the processor see them: devices raise
// lines, and whether the primary's INT output is up is kept at hand for the
// check before every instruction.
#pragma once

#include "pcsim/pic.h"

namespace pcsim {

class InterruptLines {
public:
    explicit InterruptLines(Pic& pic) : pic_(pic) {}

    void raise(int line) {
        pic_.raise(line);
        if (line >= 0 && line < 16) raised_ = uint16_t(raised_ | (1u << line));
        update();
    }
    // A level device lets `line` go before the processor took it: the
    // request is withdrawn from IRR.
    void lower(int line) {
        pic_.lower(line);
        update();
    }
    // The lines raised since the last call, a bit each.
    uint16_t takeRaised() {
        uint16_t r = raised_;
        raised_ = 0;
        return r;
    }
    // After anything else changed the controllers.
    void update() { pending_ = pic_.interruptPending(); }
    bool pending() const { return pending_; }
    // Whether `line`'s request is latched and not yet taken.
    bool requested(int line) const {
        PicState s = pic_.state();
        return (((line < 8 ? s.primary.irr : s.secondary.irr) >> (line & 7)) & 1) != 0;
    }
    // INTA: the vector, and the IRQ taken.
    uint8_t acknowledge(int* irq) {
        uint8_t vector = pic_.acknowledge(irq);
        update();
        return vector;
    }

private:
    Pic& pic_;
    bool pending_ = false;
    uint16_t raised_ = 0;
};

}  // namespace pcsim

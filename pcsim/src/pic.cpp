// The 8259A pair.
#include "pcsim/pic.h"

namespace pcsim {

namespace {

std::optional<int> highest(uint8_t bits) {
    for (int l = 0; l < 8; ++l)
        if (bits & (1u << l)) return l;
    return std::nullopt;
}

}  // namespace

std::optional<int> PicChip::pendingLine(bool cascadeInput) const {
    uint8_t req = uint8_t((state_.irr | (cascadeInput ? 0x04 : 0)) & ~state_.imr);
    auto want = highest(req);
    if (!want) return std::nullopt;
    auto busy = highest(state_.isr);
    if (busy && *busy <= *want) return std::nullopt;
    return want;
}

void PicChip::acknowledge(int line) {
    state_.irr &= uint8_t(~(1u << line));
    state_.isr |= uint8_t(1u << line);
}

void PicChip::endOfInterrupt(std::optional<int> level) {
    if (!level) level = highest(state_.isr);
    if (level) state_.isr &= uint8_t(~(1u << *level));
}

void PicChip::writeCommand(uint8_t value) {
    if (value & 0x10) {  // ICW1
        initStep_ = 2;
        expectIcw4_ = (value & 0x01) != 0;
        single_ = (value & 0x02) != 0;
        state_.imr = 0;
        state_.isr = 0;
        state_.irr = 0;
        readIsr_ = false;
        return;
    }
    if (value & 0x08) {  // OCW3
        if (value & 0x02) readIsr_ = (value & 0x01) != 0;
        return;
    }
    // OCW2: bits 7-5 R SL EOI
    switch (value & 0xE0) {
        case 0x20: endOfInterrupt(std::nullopt); break;      // non-specific EOI
        case 0x60: endOfInterrupt(value & 0x07); break;      // specific EOI
        case 0xA0: endOfInterrupt(std::nullopt); break;      // rotate on non-specific EOI
        case 0xE0: endOfInterrupt(value & 0x07); break;      // rotate on specific EOI
        default: break;                                      // rotation modes, priority set: ignored
    }
}

void PicChip::writeData(uint8_t value) {
    switch (initStep_) {
        case 2:
            state_.vectorBase = uint8_t(value & 0xF8);
            initStep_ = single_ ? (expectIcw4_ ? 4 : 0) : 3;
            return;
        case 3:
            initStep_ = expectIcw4_ ? 4 : 0;
            return;
        case 4:
            initStep_ = 0;
            return;
        default:
            state_.imr = value;
    }
}

void Pic::raise(int line) {
    if (line == 2) line = 9;
    if (line < 0 || line > 15) return;
    if (line < 8) primary_.request(line);
    else secondary_.request(line - 8);
}

bool Pic::interruptPending() const { return primary_.pendingLine(secondaryOutput()).has_value(); }

uint8_t Pic::acknowledge(int* irqOut) {
    auto line = primary_.pendingLine(secondaryOutput());
    if (!line) {  // spurious: the primary answers with its line 7
        if (irqOut) *irqOut = 7;
        return uint8_t(primary_.state().vectorBase + 7);
    }
    primary_.acknowledge(*line);
    if (*line != 2) {
        if (irqOut) *irqOut = *line;
        return uint8_t(primary_.state().vectorBase + *line);
    }
    auto sub = secondary_.pendingLine();
    int s = sub.value_or(7);
    if (sub) secondary_.acknowledge(s);
    if (irqOut) *irqOut = 8 + s;
    return uint8_t(secondary_.state().vectorBase + s);
}

PicState Pic::state() const {
    PicState s{primary_.state(), secondary_.state()};
    if (secondaryOutput()) s.primary.irr |= 0x04;
    return s;
}

uint8_t Pic::read(uint16_t port) const {
    switch (port) {
        case 0x20:
            if (primary_.readsIsr()) return primary_.readCommand();
            return uint8_t(primary_.readCommand() | (secondaryOutput() ? 0x04 : 0));
        case 0x21: return primary_.readData();
        case 0xA0: return secondary_.readCommand();
        case 0xA1: return secondary_.readData();
    }
    return 0xFF;
}

void Pic::write(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x20: primary_.writeCommand(value); break;
        case 0x21: primary_.writeData(value); break;
        case 0xA0: secondary_.writeCommand(value); break;
        case 0xA1: secondary_.writeData(value); break;
    }
}

}  // namespace pcsim

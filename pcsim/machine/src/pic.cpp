// The 8259As: the AT's pair, or the XT's one chip.
#include "pcsim/pic.h"

#include <cstdio>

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

std::string_view PicChip::writeCommand(uint8_t value) {
    if (value & 0x10) {  // ICW1: bit 3 LTIM, bit 1 SNGL, bit 0 IC4
        initStep_ = 2;
        expectIcw4_ = (value & 0x01) != 0;
        single_ = (value & 0x02) != 0;
        state_.imr = 0;
        state_.isr = 0;
        state_.irr = 0;
        readIsr_ = false;
        if (value & 0x08) return "level-triggered mode";
        if (single_) return "single mode";
        if (!expectIcw4_) return "no ICW4 (8080 mode)";
        return {};
    }
    if (value & 0x08) {  // OCW3: bits 6-5 ESMM SMM, bit 2 P, bits 1-0 RR RIS
        if (value & 0x02) readIsr_ = (value & 0x01) != 0;
        if (value & 0x04) return "poll";
        if ((value & 0x60) == 0x60) return "special mask mode";
        return {};
    }
    // OCW2: bits 7-5 R SL EOI
    switch (value & 0xE0) {
        case 0x20:
            endOfInterrupt(std::nullopt);
            return {};  // non-specific EOI
        case 0x60:
            endOfInterrupt(value & 0x07);
            return {};  // specific EOI
        case 0x40:
            return {};  // no operation
        case 0xA0:
            endOfInterrupt(std::nullopt);
            return "rotate on non-specific EOI";
        case 0xE0:
            endOfInterrupt(value & 0x07);
            return "rotate on specific EOI";
        case 0xC0:
            return "set priority";
        case 0x80:
            return "rotate in automatic EOI mode (set)";
        default:
            return "rotate in automatic EOI mode (clear)";
    }
}

std::string_view PicChip::writeData(uint8_t value) {
    switch (initStep_) {
        case 2:
            state_.vectorBase = uint8_t(value & 0xF8);
            initStep_ = single_ ? (expectIcw4_ ? 4 : 0) : 3;
            return {};
        case 3:
            initStep_ = expectIcw4_ ? 4 : 0;
            return {};
        case 4:  // ICW4: bit 4 SFNM, bit 1 AEOI, bit 0 uPM
            initStep_ = 0;
            if (value & 0x10) return "special fully nested mode";
            if (value & 0x02) return "automatic EOI";
            if (!(value & 0x01)) return "8080 mode";
            return {};
        default:
            state_.imr = value;
            return {};
    }
}

Pic::Pic(PicWiring wiring) : wiring_(wiring), primary_(picPrimaryVectorBase), secondary_(picSecondaryVectorBase) {
    if (!cascaded()) secondary_.state().imr = 0xFF;
}

std::pair<PicChip*, int> Pic::input(int line) {
    if (!cascaded()) {
        if (line >= 0 && line < 8) return {&primary_, line};
        return {nullptr, 0};
    }
    if (line == 2) line = 9;
    if (line < 0 || line > 15) return {nullptr, 0};
    return line < 8 ? std::pair{&primary_, line} : std::pair{&secondary_, line - 8};
}

void Pic::raise(int line) {
    auto [chip, input] = this->input(line);
    if (chip) chip->request(input);
}

void Pic::lower(int line) {
    auto [chip, input] = this->input(line);
    if (chip) chip->cancel(input);
}

bool Pic::interruptPending() const { return primary_.pendingLine(secondaryOutput()).has_value(); }

uint8_t Pic::acknowledge(int* irqOut) {
    auto line = primary_.pendingLine(secondaryOutput());
    if (!line) {  // spurious: the primary answers with its line 7
        if (irqOut) *irqOut = 7;
        return uint8_t(primary_.state().vectorBase + 7);
    }
    primary_.acknowledge(*line);
    if (*line != 2 || !cascaded()) {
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

bool Pic::decodes(uint16_t port) const {
    return port == picPrimaryCommandPort || port == picPrimaryMaskPort ||
           (cascaded() && (port == picSecondaryCommandPort || port == picSecondaryMaskPort));
}

uint8_t Pic::read(uint16_t port) const {
    if (!decodes(port)) return 0xFF;
    switch (port) {
        case picPrimaryCommandPort:
            if (primary_.readsIsr()) return primary_.readCommand();
            return uint8_t(primary_.readCommand() | (secondaryOutput() ? 0x04 : 0));
        case picPrimaryMaskPort:
            return primary_.readData();
        case picSecondaryCommandPort:
            return secondary_.readCommand();
        case picSecondaryMaskPort:
            return secondary_.readData();
    }
    return 0xFF;
}

void Pic::write(uint16_t port, uint8_t value) {
    if (!decodes(port)) return;
    std::string_view left;
    switch (port) {
        case picPrimaryCommandPort:
            left = primary_.writeCommand(value);
            break;
        case picPrimaryMaskPort:
            left = primary_.writeData(value);
            break;
        case picSecondaryCommandPort:
            left = secondary_.writeCommand(value);
            break;
        case picSecondaryMaskPort:
            left = secondary_.writeData(value);
            break;
    }
    if (!left.empty()) unmodelled_.push_back({port, value, left});
}

std::string describe(const std::vector<UnmodelledCommand>& commands) {
    std::string out;
    char buf[32];
    for (const auto& c : commands) {
        std::snprintf(buf, sizeof buf, "port %02Xh value %02Xh: ", c.port, c.value);
        out += buf;
        out += c.what;
        out += "\n";
    }
    return out;
}

}  // namespace pcsim

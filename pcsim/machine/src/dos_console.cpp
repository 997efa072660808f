// DOS console output, byte by byte through the ROM's output loop, and the
// Ctrl-C check that goes with it.
#include "dos.h"

namespace pcsim {

void Dos::startConsoleOutput(std::vector<uint8_t> bytes, bool returnsCount) {
    if (bytes.empty()) {
        if (returnsCount) cpu_.x().R_AX = 0;
        return;
    }
    output_.active = true;
    output_.bytes = std::move(bytes);
    output_.next = 0;
    output_.returnsCount = returnsCount;
    cpu_.setCsIp(rom_.dosOutputLoop);
}

// One pass of the output loop: a Ctrl-C typed meanwhile ends the write
// where it stands; otherwise the next byte goes out.
void Dos::outputStep() {
    auto& out = output_;
    if (!out.active) {
        cpu_.setCsIp(rom_.dosReturn);
        return;
    }
    if (takeCtrlC()) {
        out.active = false;
        enterBreakHandler();
        return;
    }
    console_.put(out.bytes[out.next++]);
    if (out.next < out.bytes.size()) return;
    out.active = false;
    if (out.returnsCount) cpu_.x().R_AX = uint16_t(out.bytes.size());
    cpu_.setCsIp(rom_.dosReturn);
}

// Functions 01h, 07h and 08h wait for a key in DOS's input loop, with
// interrupts enabled.
void Dos::startConsoleInput(uint8_t function) {
    inputFunction_ = function;
    cpu_.setCsIp(rom_.dosInputLoop);
}

// One pass of the input loop: 01h and 08h look for Ctrl-C; a key ends the
// wait with its character in AL (01h echoes it).
void Dos::inputStep() {
    uint8_t fn = inputFunction_;
    if (fn != 0x07 && takeCtrlC()) {
        inputFunction_ = 0;
        enterBreakHandler();
        return;
    }
    if (auto k = keyboard_.takeKey()) {
        inputFunction_ = 0;
        cpu_.x().R_AL = uint8_t(*k);
        if (fn == 0x01) console_.put(uint8_t(*k));
        cpu_.setCsIp(rom_.dosReturn);
        return;
    }
    keyboard_.waitForKeyPress();
}

// DOS saw Ctrl-C: echo it, then int 23h with the registers the function was
// called with; if the handler returns, the function starts again.
void Dos::enterBreakHandler() {
    for (char c : std::string("^C\r\n")) console_.put(uint8_t(c));
    spBeforeBreak_ = cpu_.x().R_SP;
    cpu_.setCsIp(rom_.dosBreak);
}

void Dos::afterBreakHandler() {
    auto& r = cpu_.x();
    if (r.R_SP != uint16_t(spBeforeBreak_ - 2)) return;  // IRET: go on
    r.R_SP = uint16_t(r.R_SP + 2);
    if (r.R_FLG & flag::CF) defaultCtrlC();
}

bool Dos::takeCtrlC() {
    if (breakPending_) {
        breakPending_ = false;
        if (auto k = keyboard_.peekKey(); k && *k == 0x0000) keyboard_.takeKey();
        return true;
    }
    if (auto k = keyboard_.peekKey(); k && (*k & 0xFF) == 0x03) {
        keyboard_.takeKey();
        return true;
    }
    return false;
}

}  // namespace pcsim

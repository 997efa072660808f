// DOS console output, byte by byte through the ROM's output loop, and the
// Ctrl-C check that goes with it.
#include "core.h"

namespace pcsim {

void Core::consoleByte(uint8_t b) {
    dos.console.push_back(char(b));
    while (!outputKeys.empty() && dos.console.size() >= outputKeys.front().first) {
        pressKey(outputKeys.front().second);
        outputKeys.pop_front();
    }
}

void Core::startConsoleOutput(std::vector<uint8_t> bytes, bool returnsCount) {
    if (bytes.empty()) {
        if (returnsCount) x().R_AX = 0;
        return;
    }
    dos.output.active = true;
    dos.output.bytes = std::move(bytes);
    dos.output.next = 0;
    dos.output.returnsCount = returnsCount;
    setCsIp(rom.dosOutputLoop);
}

// One pass of the output loop: a Ctrl-C typed meanwhile ends the write
// where it stands; otherwise the next byte goes out.
void Core::dosOutputStep() {
    auto& out = dos.output;
    if (!out.active) {
        setCsIp(rom.dosReturn);
        return;
    }
    if (takeCtrlC()) {
        out.active = false;
        enterBreakHandler();
        return;
    }
    consoleByte(out.bytes[out.next++]);
    if (out.next < out.bytes.size()) return;
    out.active = false;
    if (out.returnsCount) x().R_AX = uint16_t(out.bytes.size());
    setCsIp(rom.dosReturn);
}

// Functions 01h, 07h and 08h wait for a key in DOS's input loop, with
// interrupts enabled.
void Core::startConsoleInput(uint8_t function) {
    dos.inputFunction = function;
    setCsIp(rom.dosInputLoop);
}

// One pass of the input loop: 01h and 08h look for Ctrl-C; a key ends the
// wait with its character in AL (01h echoes it).
void Core::dosInputStep() {
    uint8_t fn = dos.inputFunction;
    if (fn != 0x07 && takeCtrlC()) {
        dos.inputFunction = 0;
        enterBreakHandler();
        return;
    }
    if (auto k = takeKey()) {
        dos.inputFunction = 0;
        x().R_AL = uint8_t(*k);
        if (fn == 0x01) consoleByte(uint8_t(*k));
        setCsIp(rom.dosReturn);
        return;
    }
    waitForKeyPress();
}

// DOS saw Ctrl-C: echo it, then int 23h with the registers the function was
// called with; if the handler returns, the function starts again.
void Core::enterBreakHandler() {
    for (char c : std::string("^C\r\n")) consoleByte(uint8_t(c));
    dos.spBeforeBreak = x().R_SP;
    setCsIp(rom.dosBreak);
}

void Core::afterBreakHandler() {
    auto& r = x();
    if (r.R_SP != uint16_t(dos.spBeforeBreak - 2)) return;  // IRET: go on
    r.R_SP = uint16_t(r.R_SP + 2);
    if (r.R_FLG & flag::CF) dosDefaultCtrlC();
}

bool Core::takeCtrlC() {
    if (dos.breakPending) {
        dos.breakPending = false;
        if (auto k = peekKey(); k && *k == 0x0000) takeKey();
        return true;
    }
    if (auto k = peekKey(); k && (*k & 0xFF) == 0x03) {
        takeKey();
        return true;
    }
    return false;
}

}  // namespace pcsim

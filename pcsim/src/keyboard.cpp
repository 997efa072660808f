// The keyboard: key presses reach the keyboard controller, raise IRQ 1 and
// are put in the BIOS data area's ring buffer by int 09h; int 16h reads
// them.
#include <cctype>
#include <cstring>

#include "core.h"

namespace pcsim {

namespace keys {

Key ascii(char c) {
    static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const uint8_t firstScan[] = {0x02, 0x10, 0x1E, 0x2B};
    static const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    if (c == ' ') return Space;
    if (c == '\r' || c == '\n') return Enter;
    for (int row = 0; row < 4; ++row) {
        for (const char* const* table : {rows, shifted}) {
            const char* hit = std::strchr(table[row], c);
            if (c && hit) return Key{uint16_t((firstScan[row] + (hit - table[row])) << 8 | uint8_t(c)), false};
        }
    }
    return Key{uint8_t(c), false};
}

}  // namespace keys

namespace {

uint32_t bdaAt(uint16_t off) { return bda::base + off; }

}  // namespace

std::optional<uint16_t> Core::peekKey() const {
    uint16_t head = mem.word(bdaAt(bda::kbdHead)), tail = mem.word(bdaAt(bda::kbdTail));
    if (head == tail) return std::nullopt;
    return mem.word(bdaAt(head));
}

std::optional<uint16_t> Core::takeKey() {
    uint16_t head = mem.word(bdaAt(bda::kbdHead)), tail = mem.word(bdaAt(bda::kbdTail));
    if (head == tail) return std::nullopt;
    uint16_t key = mem.word(bdaAt(head));
    head = uint16_t(head + 2);
    if (head >= mem.word(bdaAt(bda::kbdEndPtr))) head = mem.word(bdaAt(bda::kbdStartPtr));
    mem.setWord(bdaAt(bda::kbdHead), head);
    return key;
}

bool Core::bufferKey(uint16_t word) {
    uint16_t head = mem.word(bdaAt(bda::kbdHead)), tail = mem.word(bdaAt(bda::kbdTail));
    uint16_t next = uint16_t(tail + 2);
    if (next >= mem.word(bdaAt(bda::kbdEndPtr))) next = mem.word(bdaAt(bda::kbdStartPtr));
    if (next == head) return false;  // full: 15 keys
    mem.setWord(bdaAt(tail), word);
    mem.setWord(bdaAt(bda::kbdTail), next);
    return true;
}

void Core::clearKeyBuffer() { mem.setWord(bdaAt(bda::kbdHead), mem.word(bdaAt(bda::kbdTail))); }

void Core::pressKey(Key k) {
    controllerKeys.push_back(k);
    raiseIrq(1);
}

// What port 60h shows: the make code of the key the controller holds (46h,
// Scroll Lock/Break, for Ctrl-Break), or the last one.
uint8_t Core::scanCodeForController() const {
    if (controllerKeys.empty()) return lastScanCode;
    const Key& k = controllerKeys.front();
    return k.ctrlBreak ? 0x46 : uint8_t(k.word >> 8);
}

// int 09h: one key from the controller.  Returns 1 for Ctrl-Break, which
// the ROM code then reports through int 1Bh.
uint8_t Core::int09Service() {
    if (controllerKeys.empty()) return 0;
    Key k = controllerKeys.front();
    lastScanCode = scanCodeForController();
    controllerKeys.pop_front();
    if (!controllerKeys.empty()) raiseIrq(1);  // the controller has the next one ready
    if (k.ctrlBreak) {
        clearKeyBuffer();
        bufferKey(0x0000);
        mem.setByte(bdaAt(bda::breakFlag), uint8_t(mem.byte(bdaAt(bda::breakFlag)) | 0x80));
        return 1;
    }
    bufferKey(k.word);  // a full buffer drops the key (the real BIOS beeps)
    return 0;
}

bool Core::keyCanStillArrive() const {
    return !waitingKeys.empty() || !timedKeys.empty() || !controllerKeys.empty() || (pic.state().primary.irr & 0x02);
}

// A read found the buffer empty: press the next queued key (once the
// controller has passed on the last one), or end the run when no key can
// come any more.  False when the run ends.
bool Core::waitForKeyPress() {
    if (!waitingKeys.empty() && controllerKeys.empty()) {
        pressKey(waitingKeys.front());
        waitingKeys.pop_front();
        return true;
    }
    if (keyCanStillArrive()) return true;
    finish(Ending::WaitingForKey);
    return false;
}

void Core::int16Service() {
    auto& r = x();
    uint8_t fn = r.R_AH;
    bool enhanced = fn == 0x05 || fn == 0x10 || fn == 0x11;
    if (enhanced && !config.enhancedKeyboard) return;
    switch (fn) {
        case 0x00:
        case 0x10: {
            if (auto k = takeKey()) {
                r.R_AX = *k;
                return;
            }
            if (waitForKeyPress()) setCsIp(rom.kbdReadWait);
            return;
        }
        case 0x01:
        case 0x11:
            if (auto k = peekKey()) {
                r.R_AX = *k;
                setFrameFlag(flag::ZF, false);
            } else {
                setFrameFlag(flag::ZF, true);
            }
            return;
        case 0x02:
            r.R_AL = mem.byte(bdaAt(0x17));
            return;
        case 0x05:
            r.R_AL = bufferKey(r.R_CX) ? 0 : 1;
            return;
        default:
            return;
    }
}

}  // namespace pcsim

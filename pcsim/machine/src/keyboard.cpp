// The keyboard: key presses reach the keyboard controller, raise IRQ 1 and
// are put in the BIOS data area's ring buffer by int 09h; int 16h reads
// them.
#include <cctype>
#include <cstring>

#include "keyboard.h"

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

std::optional<uint16_t> Keyboard::peekKey() const {
    uint16_t head = mem_.word(bdaAt(bda::kbdHead)), tail = mem_.word(bdaAt(bda::kbdTail));
    if (head == tail) return std::nullopt;
    return mem_.word(bdaAt(head));
}

// The ring buffer's slot after `slot`, as the BIOS data area's pointers bound it.
uint16_t Keyboard::nextSlot(uint16_t slot) const {
    uint16_t next = uint16_t(slot + 2);
    return next >= mem_.word(bdaAt(bda::kbdEndPtr)) ? mem_.word(bdaAt(bda::kbdStartPtr)) : next;
}

std::optional<uint16_t> Keyboard::takeKey() {
    uint16_t head = mem_.word(bdaAt(bda::kbdHead)), tail = mem_.word(bdaAt(bda::kbdTail));
    if (head == tail) return std::nullopt;
    uint16_t key = mem_.word(bdaAt(head));
    mem_.setWord(bdaAt(bda::kbdHead), nextSlot(head));
    return key;
}

std::vector<uint16_t> Keyboard::bufferedKeys() const {
    std::vector<uint16_t> keys;
    uint16_t head = mem_.word(bdaAt(bda::kbdHead)), tail = mem_.word(bdaAt(bda::kbdTail));
    for (int slots = 0; head != tail && slots < 32; ++slots) {  // pointers a program bent stop somewhere
        keys.push_back(mem_.word(bdaAt(head)));
        head = nextSlot(head);
    }
    return keys;
}

bool Keyboard::bufferKey(uint16_t word) {
    uint16_t head = mem_.word(bdaAt(bda::kbdHead)), tail = mem_.word(bdaAt(bda::kbdTail));
    uint16_t next = nextSlot(tail);
    if (next == head) return false;  // full: 15 keys
    mem_.setWord(bdaAt(tail), word);
    mem_.setWord(bdaAt(bda::kbdTail), next);
    return true;
}

void Keyboard::clearBuffer() { mem_.setWord(bdaAt(bda::kbdHead), mem_.word(bdaAt(bda::kbdTail))); }

void Keyboard::press(Key k) {
    controller_.push_back(k);
    lines_.raise(1);
}

void Keyboard::pressDue(uint64_t now) {
    while (!timed_.empty() && timed_.begin()->first <= now) {
        press(timed_.begin()->second);
        timed_.erase(timed_.begin());
    }
}

// What port 60h shows: the make code of the key the controller holds (46h,
// Scroll Lock/Break, for Ctrl-Break), or the last one.
uint8_t Keyboard::scanCodeForController() const {
    if (controller_.empty()) return lastScanCode_;
    const Key& k = controller_.front();
    return k.ctrlBreak ? 0x46 : uint8_t(k.word >> 8);
}

// int 09h: one key from the controller.  Returns 1 for Ctrl-Break, which
// the ROM code then reports through int 1Bh.
uint8_t Keyboard::int09Service() {
    if (controller_.empty()) return 0;
    Key k = controller_.front();
    lastScanCode_ = scanCodeForController();
    controller_.pop_front();
    if (!controller_.empty()) lines_.raise(1);  // the controller has the next one ready
    if (k.ctrlBreak) {
        clearBuffer();
        bufferKey(0x0000);
        mem_.setByte(bdaAt(bda::breakFlag), uint8_t(mem_.byte(bdaAt(bda::breakFlag)) | 0x80));
        return 1;
    }
    bufferKey(k.word);  // a full buffer drops the key (the real BIOS beeps)
    return 0;
}

bool Keyboard::keyCanStillArrive() const {
    return !waiting_.empty() || !timed_.empty() || !controller_.empty() || lines_.requested(1);
}

// A read found the buffer empty: press the next queued key (once the
// controller has passed on the last one), or end the run when no key can
// come any more.  False when the run ends.
bool Keyboard::waitForKeyPress() {
    if (!waiting_.empty() && controller_.empty()) {
        press(waiting_.front());
        waiting_.pop_front();
        return true;
    }
    if (keyCanStillArrive()) return true;
    run_.finish(Ending::WaitingForKey);
    return false;
}

void Keyboard::int16Service() {
    auto& r = cpu_.x();
    uint8_t fn = r.R_AH;
    bool enhanced = fn == 0x05 || fn == 0x10 || fn == 0x11;
    if (enhanced && !enhanced_) return;
    switch (fn) {
        case 0x00:
        case 0x10: {
            if (auto k = takeKey()) {
                r.R_AX = *k;
                return;
            }
            if (waitForKeyPress()) cpu_.setCsIp(rom_.kbdReadWait);
            return;
        }
        case 0x01:
        case 0x11:
            if (auto k = peekKey()) {
                r.R_AX = *k;
                cpu_.setFrameFlag(flag::ZF, false);
            } else {
                cpu_.setFrameFlag(flag::ZF, true);
            }
            return;
        case 0x02:
            r.R_AL = mem_.byte(bdaAt(0x17));
            return;
        case 0x05:
            r.R_AL = bufferKey(r.R_CX) ? 0 : 1;
            return;
        default:
            return;
    }
}

}  // namespace pcsim

// The keyboard: the controller holding pressed keys for int 09h, the BIOS
// data area's ring buffer, int 16h, and the keys a test has lined up
// (typed when a program waits, or pressed at an instruction).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "cpu.h"
#include "interrupt_lines.h"
#include "pcsim/keyboard.h"
#include "rom.h"
#include "run_control.h"

namespace pcsim {

class Keyboard {
public:
    Keyboard(Cpu& cpu, Memory& mem, InterruptLines& lines, RunControl& run, const RomPoints& rom, bool enhanced)
        : cpu_(cpu), mem_(mem), lines_(lines), run_(run), rom_(rom), enhanced_(enhanced) {}

    // The key reaches the controller, which raises IRQ 1.
    void press(Key k);
    void typeWhenWaited(Key k) { waiting_.push_back(k); }
    void pressAt(uint64_t instruction, Key k) { timed_.emplace(instruction, k); }
    uint64_t nextTimedPress() const { return timed_.empty() ? ~uint64_t(0) : timed_.begin()->first; }
    void pressDue(uint64_t now);
    size_t keysNotYetPressed() const { return waiting_.size() + timed_.size() + controller_.size(); }

    // What port 60h shows.
    uint8_t scanCodeForController() const;
    // int 09h's trap: 1 for Ctrl-Break, which the ROM code reports through int 1Bh.
    uint8_t int09Service();
    void int16Service();

    // The BIOS data area's buffer.
    bool bufferKey(uint16_t word);
    std::optional<uint16_t> peekKey() const;
    std::optional<uint16_t> takeKey();
    // The keys in the buffer, oldest first.
    std::vector<uint16_t> bufferedKeys() const;
    void clearBuffer();

    // A read found the buffer empty: false when the run ends because no key
    // can come any more.
    bool waitForKeyPress();

private:
    bool keyCanStillArrive() const;
    uint16_t nextSlot(uint16_t slot) const;

    Cpu& cpu_;
    Memory& mem_;
    InterruptLines& lines_;
    RunControl& run_;
    const RomPoints& rom_;  // a read with an empty buffer waits at kbdReadWait
    bool enhanced_;
    std::deque<Key> waiting_;     // pressed when a program waits for one
    std::deque<Key> controller_;  // pressed, not yet taken by int 09h
    std::multimap<uint64_t, Key> timed_;
    uint8_t lastScanCode_ = 0;
};

}  // namespace pcsim

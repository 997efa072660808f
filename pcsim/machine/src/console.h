// The console: every byte DOS and the BIOS put on the screen, and the keys a
// test presses once so many bytes have been written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "keyboard.h"

namespace pcsim {

class Console {
public:
    explicit Console(Keyboard& keyboard) : keyboard_(keyboard) {}

    void put(uint8_t b);
    // `key` is pressed once `bytes` bytes have been written (now, if they have).
    void pressAfter(size_t bytes, Key key);
    size_t keysNotYetPressed() const { return keysAfter_.size(); }
    const std::string& text() const { return text_; }

private:
    Keyboard& keyboard_;
    std::string text_;
    std::deque<std::pair<size_t, Key>> keysAfter_;  // in order of the byte count
};

}  // namespace pcsim

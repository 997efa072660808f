// Key presses and the BIOS keyboard buffer.
#pragma once

#include <cstdint>

namespace pcsim {

// A key press: the BIOS key word (high byte scan code, low byte character),
// or Ctrl-Break, which the keyboard handler turns into int 1Bh and a 0000h
// word in an emptied buffer instead of a buffered key.
struct Key {
    uint16_t word = 0;
    bool ctrlBreak = false;
    bool operator==(const Key&) const = default;
};

namespace keys {
inline constexpr Key CtrlC{0x2E03, false};
inline constexpr Key CtrlBreak{0x0000, true};
inline constexpr Key Enter{0x1C0D, false};
inline constexpr Key Escape{0x011B, false};
inline constexpr Key Space{0x3920, false};
// The key word of a printable ASCII character on a US keyboard layout
// (letters, digits, space, common punctuation); scan code 00h otherwise.
Key ascii(char c);
}  // namespace keys

// The BIOS data area keyboard ring buffer at 0040:001E-003D: 16 words, head
// at 0040:001A and tail at 0040:001C (offsets from 0040:0000), one slot
// always left empty, so 15 keys fit.
namespace bda {
inline constexpr uint32_t base = 0x400;
inline constexpr uint16_t kbdHead = 0x1A;
inline constexpr uint16_t kbdTail = 0x1C;
inline constexpr uint16_t kbdBufferStart = 0x1E;
inline constexpr uint16_t kbdBufferEnd = 0x3E;
inline constexpr uint16_t kbdStartPtr = 0x80;
inline constexpr uint16_t kbdEndPtr = 0x82;
inline constexpr uint16_t tickCount = 0x6C;  // dword
inline constexpr uint16_t midnight = 0x70;
inline constexpr uint16_t breakFlag = 0x71;  // bit 7 set by Ctrl-Break
inline constexpr uint16_t comPorts = 0x00;   // four words
inline constexpr uint16_t memorySizeKb = 0x13;
}  // namespace bda

}  // namespace pcsim

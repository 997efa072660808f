// Basic value types shared by every part of pcsim: far pointers, register
// sets and the processor kind.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace pcsim {

// A real-mode segment:offset pair.
struct FarPtr {
    uint16_t segment = 0;
    uint16_t offset = 0;

    // The 20-bit physical address (wraps at 1 MiB as with A20 off).
    constexpr uint32_t linear() const { return ((uint32_t(segment) << 4) + offset) & 0xFFFFF; }
    constexpr bool isNull() const { return segment == 0 && offset == 0; }
    auto operator<=>(const FarPtr&) const = default;
};

// "SSSS:OOOO" in upper-case hexadecimal.
std::string toString(FarPtr p);

// The processor kinds pcsim can pretend to be.  They differ in the
// instructions they have (MachineConfig::trapNewerInstructions), in where a
// divide error returns, and in what PUSHF (and the FLAGS image of an
// interrupt frame) shows in bits 12-15: the 8086 reads them as 1s, the 286
// in real mode as 0s, the 386 keeps bits 12-14 (IOPL, NT) as last loaded by
// POPF/IRET and bit 15 as 0.
enum class CpuKind { i8086, i286, i386 };

// FLAGS bits.
namespace flag {
inline constexpr uint32_t CF = 0x0001;
inline constexpr uint32_t PF = 0x0004;
inline constexpr uint32_t AF = 0x0010;
inline constexpr uint32_t ZF = 0x0040;
inline constexpr uint32_t SF = 0x0080;
inline constexpr uint32_t TF = 0x0100;
inline constexpr uint32_t IF = 0x0200;
inline constexpr uint32_t DF = 0x0400;
inline constexpr uint32_t OF = 0x0800;
}  // namespace flag

// A snapshot of the processor's registers.  `flags` is FLAGS as the
// chosen processor kind would push it (bits 12-15 corrected).
struct Registers {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    uint32_t esi = 0, edi = 0, ebp = 0, esp = 0;
    uint16_t cs = 0, ds = 0, es = 0, ss = 0, fs = 0, gs = 0;
    uint16_t ip = 0;
    uint32_t flags = 0;

    uint16_t ax() const { return uint16_t(eax); }
    uint16_t bx() const { return uint16_t(ebx); }
    uint16_t cx() const { return uint16_t(ecx); }
    uint16_t dx() const { return uint16_t(edx); }
    uint16_t si() const { return uint16_t(esi); }
    uint16_t di() const { return uint16_t(edi); }
    uint16_t bp() const { return uint16_t(ebp); }
    uint16_t sp() const { return uint16_t(esp); }
    uint8_t al() const { return uint8_t(eax); }
    uint8_t ah() const { return uint8_t(eax >> 8); }
    FarPtr csip() const { return {cs, ip}; }
    FarPtr sssp() const { return {ss, uint16_t(esp)}; }

    bool operator==(const Registers&) const = default;
};

// One line per register, for test failure messages.
std::string toString(const Registers& r);

}  // namespace pcsim

// The 8086's instruction set is the base.  The 186/286 added PUSHA, POPA,
// BOUND, PUSH and IMUL with immediates, INS, OUTS, shifts and rotates by an
// immediate count, ENTER and LEAVE; the 286 in real mode also runs the 0Fh
// forms LGDT/LIDT/SGDT/SIDT/SMSW/LMSW (0F 01), LOADALL (0F 05) and CLTS
// (0F 06), and refuses ARPL, LAR, LSL and the 0F 00 group there.  The 386
// added the operand- and address-size prefixes, FS and GS, and every other
// 0Fh opcode.  Forms undefined on every processor are left to libx86emu.
#include "instruction_screen.h"

namespace pcsim {

namespace {

// What a one-byte opcode (or prefix) needs beyond the 8086.
enum class Needs : uint8_t { i8086, i286, i386, never };

constexpr uint8_t kOperandSize = 0x66, kAddressSize = 0x67, kFs = 0x64, kGs = 0x65, kTwoByte = 0x0F;

Needs oneByteNeeds(uint8_t op) {
    switch (op) {
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x68:
        case 0x69:
        case 0x6A:
        case 0x6B:
        case 0x6C:
        case 0x6D:
        case 0x6E:
        case 0x6F:
        case 0xC0:
        case 0xC1:
        case 0xC8:
        case 0xC9:
            return Needs::i286;
        case kFs:
        case kGs:
        case kOperandSize:
        case kAddressSize:
            return Needs::i386;
        case 0x63:  // ARPL: protected mode only
        case 0xF1:  // undefined before the 386's ICEBP, #UD in real mode after it
            return Needs::never;
        default:
            return Needs::i8086;
    }
}

const char* oneByteName(uint8_t op) {
    switch (op) {
        case 0x60:
            return "PUSHA";
        case 0x61:
            return "POPA";
        case 0x62:
            return "BOUND";
        case 0x63:
            return "ARPL";
        case 0x64:
            return "the FS prefix (64h)";
        case 0x65:
            return "the GS prefix (65h)";
        case 0x66:
            return "the operand-size prefix (66h)";
        case 0x67:
            return "the address-size prefix (67h)";
        case 0x68:
        case 0x6A:
            return "PUSH immediate";
        case 0x69:
        case 0x6B:
            return "IMUL immediate";
        case 0x6C:
        case 0x6D:
            return "INS";
        case 0x6E:
        case 0x6F:
            return "OUTS";
        case 0xC0:
        case 0xC1:
            return "a shift or rotate by an immediate count";
        case 0xC8:
            return "ENTER";
        case 0xC9:
            return "LEAVE";
        case 0xF1:
            return "opcode F1h";
        default:
            return "?";
    }
}

bool isPrefix(uint8_t b) {
    return b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == kFs || b == kGs || b == kOperandSize ||
           b == kAddressSize || b == 0xF0 || b == 0xF2 || b == 0xF3;
}

bool has(CpuKind cpu, Needs n) {
    switch (n) {
        case Needs::i8086:
            return true;
        case Needs::i286:
            return cpu != CpuKind::i8086;
        case Needs::i386:
            return cpu == CpuKind::i386;
        case Needs::never:
            return false;
    }
    return false;
}

// The 286's real-mode 0Fh opcodes.
bool is286TwoByte(uint8_t second) { return second == 0x01 || second == 0x05 || second == 0x06; }

}  // namespace

const char* missingInstruction(CpuKind cpu, const Memory& mem, uint32_t at) {
    if (cpu == CpuKind::i386) return nullptr;
    uint8_t op = mem.byte(at);
    // The 8086 takes any number of prefixes; a 15-byte limit came later.
    for (int i = 0; i < 15 && isPrefix(op); ++i) {
        if (!has(cpu, oneByteNeeds(op))) return oneByteName(op);
        op = mem.byte(++at);
    }
    if (op == kTwoByte) {
        if (cpu == CpuKind::i286 && is286TwoByte(mem.byte(at + 1))) return nullptr;
        return "an opcode after 0Fh";
    }
    if (op == 0x8C || op == 0x8E) {  // MOV to or from a segment register: reg 4 and 5 are FS and GS
        uint8_t reg = (mem.byte(at + 1) >> 3) & 7;
        if (reg >= 4) return "MOV with FS or GS";
        if (op == 0x8E && reg == 1 && cpu == CpuKind::i286) return "MOV CS";
    }
    return has(cpu, oneByteNeeds(op)) ? nullptr : oneByteName(op);
}

const char* processorName(CpuKind cpu) {
    switch (cpu) {
        case CpuKind::i8086:
            return "the 8086";
        case CpuKind::i286:
            return "the 80286";
        case CpuKind::i386:
            return "the 80386";
    }
    return "?";
}

}  // namespace pcsim

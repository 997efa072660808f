// How a Machine is put together.  Every field has the default of a plain
// 386 AT with DOS 6.22, an enhanced keyboard BIOS, no mouse driver, the
// timer on, COM1 at 3F8h and COM2 at 2F8h, and nothing on the multiplex
// chain besides DOS itself.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pcsim/pci.h"
#include "pcsim/types.h"
#include "pcsim/uart.h"

namespace pcsim {

// The DOS version reported by int 21h AH=30h.  Major 1 selects the DOS 1.x
// model: none of the 2.0 functions (30h, 31h, 33h, 35h, 40h, 48h-4Ch, ...)
// exist; they return AL=00h and change nothing, and the PSP has no
// environment (word 2Ch is 0).
struct DosVersion {
    uint8_t major = 6;
    uint8_t minor = 22;
    auto operator<=>(const DosVersion&) const = default;
};
namespace dos_version {
inline constexpr DosVersion v1{1, 10};
inline constexpr DosVersion v2{2, 0};
inline constexpr DosVersion v33{3, 30};
inline constexpr DosVersion v50{5, 0};
inline constexpr DosVersion v622{6, 22};
}  // namespace dos_version

// int 15h AH=C0h.  When `supported` is false the call returns CF set and
// AH=86h.  Otherwise ES:BX points at the table in ROM (F000:E6F5): word
// length 8, model, submodel, BIOS revision, feature bytes 1-5.
struct SystemConfigTable {
    bool supported = true;
    uint8_t model = 0xFC;  // AT
    uint8_t submodel = 0x01;
    uint8_t revision = 0x00;
    uint8_t feature1 = 0x70;  // bit 1 (02h) would mark a Micro Channel bus
    uint8_t feature2 = 0x00;
    uint8_t feature3 = 0x00;
    uint8_t feature4 = 0x00;
    uint8_t feature5 = 0x00;
};

// Another resident program on the multiplex chain (int 2Fh).  It answers
// calls with AH = `id`: function 00h with AL = `alReply` and ES:DI pointing
// at a copy of `signature`; other functions return unchanged.  Calls with
// another AH are passed on to the previous handler.
struct MultiplexProgram {
    uint8_t id = 0xC0;
    uint8_t alReply = 0xFF;
    std::vector<uint8_t> signature;
};

// Where a serial port sits and what its registers hold at power-on.
struct UartConfig {
    uint16_t base = 0x3F8;
    UartRegisters initial{};
    // The IRQ line its interrupt output is wired to; -1: the standard one
    // for the base (standardIrqOf), if any.
    int irq = -1;
};

// What int 2Fh holds at power-on.
enum class MultiplexVector {
    Default,     // DOS's own handler from DOS 3.0 on, empty before
    DosHandler,  // DOS's handler (returns with AL unchanged)
    Empty,       // 0000:0000
};

// The 8259As' mask registers at power-on (bit n masks line n of that chip;
// `secondary` plays no part on the XT board).
// A real AT BIOS masks the lines it has no use for; DOSBox's BIOS leaves
// F8h (IRQ 0-2 open) and EEh (IRQ 8 and 12 open).
struct InterruptMasks {
    uint8_t primary = 0x00;
    uint8_t secondary = 0x00;
};

// The devices on the board around the processor that differ between the
// machine classes.
enum class Board {
    // Two 8259As: the primary at 20h/21h, the secondary at A0h/A1h
    // cascaded into the primary's line 2; a card raising the bus's IRQ 2
    // pin reaches IRQ 9.
    At,
    // The PC and the XT: one 8259A at 20h/21h, on which IRQ 2 is a line
    // of its own; IRQ 8-15 do not exist.  Ports A0h-BFh are the NMI mask
    // register, a write-only latch (bit 7 enables NMI) that reads FFh and
    // holds 80h at power-on; vectors 70h-77h are empty.
    Xt,
};

struct MachineConfig {
    Board board = Board::At;
    CpuKind cpu = CpuKind::i386;
    // With cpu 8086 or 286, an instruction that processor lacks ends the
    // run before it executes, as a Fault with vector 06h whose `error`
    // names the instruction.  false runs it as a 386 would.
    bool trapNewerInstructions = true;
    DosVersion dos = dos_version::v622;
    SystemConfigTable systemConfig{};

    // false: int 16h functions 05h, 10h and 11h return at once and change
    // nothing (an original AT BIOS).
    bool enhancedKeyboard = true;

    // Every line open unless asked otherwise.
    InterruptMasks powerOnMasks{};

    // IRQ 0 every this many instructions; 0 switches the timer off.
    uint64_t timerPeriod = 50000;

    // A mouse driver on int 33h; without it the vector is 0000:0000.
    bool mouseDriver = false;
    uint16_t mouseButtons = 2;

    MultiplexVector multiplexVector = MultiplexVector::Default;
    std::vector<MultiplexProgram> multiplexPrograms;

    // 8250 UARTs.  Their bases also go into the BIOS data area (0040:0000,
    // first four).
    std::vector<UartConfig> uarts{UartConfig{0x3F8, {}}, UartConfig{0x2F8, {}}};

    // The DOS BREAK state at power-on.
    bool breakOn = false;

    // A PCI BIOS, the configuration spaces and the ELCR (none by default).
    PciConfig pci{};
};

// An IBM PC/XT: the XT board, an 8088 (the 8086 class) and the XT's model
// byte FEh in the int 15h C0h table.  The first PC and XT BIOSes have no
// C0h at all: `systemConfig.supported = false` for those.
inline MachineConfig xtMachine() {
    MachineConfig config;
    config.board = Board::Xt;
    config.cpu = CpuKind::i8086;
    config.systemConfig.model = 0xFE;
    config.systemConfig.submodel = 0x00;
    return config;
}

}  // namespace pcsim

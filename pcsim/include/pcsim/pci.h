// A PCI machine's side of pcsim: the functions on its buses, configuration
// mechanism #1 at ports CF8h (address) and CFCh-CFFh (data), the PCI BIOS's
// real-mode functions on int 1Ah (AH=B1h: 01h installation check, 08h read
// byte, 09h read word, 0Ah read dword; others answer 81h, unsupported), and
// the edge/level control registers at 4D0h and 4D1h.
//
// Without `biosPresent` nothing of it is there: int 1Ah AH=B1h changes no
// register, and the ports read FFh like any empty port.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pcsim {

// One function of a device, as its configuration header shows it.
struct PciFunction {
    uint8_t bus = 0;
    uint8_t device = 0;    // 0-31
    uint8_t function = 0;  // 0-7
    uint16_t vendor = 0x8086;
    uint16_t deviceId = 0x0000;
    uint8_t classCode = 0x00;  // offset 0Bh
    uint8_t subclass = 0x00;   // offset 0Ah
    uint8_t progIf = 0x00;     // offset 09h
    // Offset 0Eh. Bit 7 (multi-function) is set on function 0 by itself when
    // the machine has other functions of the same device, unless
    // PciConfig::markMultiFunction is false.
    uint8_t headerType = 0x00;
    uint8_t interruptLine = 0xFF;  // offset 3Ch; FFh: none
    uint8_t interruptPin = 0x00;   // offset 3Dh; 0: uses none, 1-4: INTA#-INTD#
};

struct PciConfig {
    bool biosPresent = false;
    uint8_t lastBus = 0;  // CL of the installation check
    // EDI of the installation check: the protected-mode entry that PCI BIOS
    // 2.1 and later return there.
    uint32_t protectedModeEntry = 0x000FD000;
    std::vector<PciFunction> functions;
    bool markMultiFunction = true;
    // ELCR bits, line 0 in bit 0 (4D0h) to line 15 in bit 7 of 4D1h; a set
    // bit is a level-triggered line. Absent: both ports read FFh.
    std::optional<uint16_t> elcr = uint16_t(0x0000);
};

// The configuration spaces and the ports.
class PciBus {
public:
    explicit PciBus(const PciConfig& config);

    bool present() const { return config_.biosPresent; }
    const PciConfig& config() const { return config_; }

    // 256 bytes of a function's space; FFh bytes where no function is.
    uint8_t configByte(uint8_t bus, uint8_t devfn, uint8_t offset) const;
    uint32_t configDword(uint8_t bus, uint8_t devfn, uint8_t offset) const;

    // Whether the port is one of CF8h-CFFh, 4D0h, 4D1h on a PCI machine.
    bool owns(uint16_t port) const;
    uint8_t read(uint16_t port) const;
    void write(uint16_t port, uint8_t value);

private:
    const std::array<uint8_t, 256>* space(uint8_t bus, uint8_t devfn) const;
    PciConfig config_;
    struct Space {
        uint8_t bus;
        uint8_t devfn;
        std::array<uint8_t, 256> bytes;
    };
    std::vector<Space> spaces_;
    uint32_t address_ = 0;
    uint16_t elcr_ = 0;
};

}  // namespace pcsim

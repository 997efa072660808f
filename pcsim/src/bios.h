// The BIOS services other than the keyboard's: teletype output (int 10h),
// the equipment word (int 11h), the memory size (int 12h), the system
// configuration table (int 15h C0h), the time of day and the PCI BIOS (int
// 1Ah); and the BIOS data area and the table as the BIOS leaves them at
// power-on.
#pragma once

#include <cstdint>
#include <vector>

#include "console.h"
#include "cpu.h"
#include "pcsim/config.h"
#include "pcsim/pci.h"
#include "pcsim/uart.h"

namespace pcsim {

class Bios {
public:
    Bios(Cpu& cpu, Memory& mem, Console& console, const MachineConfig& config, const std::vector<Uart>& uarts,
         const PciBus& pci)
        : cpu_(cpu), mem_(mem), console_(console), config_(config), uarts_(uarts), pci_(pci) {}

    void powerOn();
    void int10Service();
    void int11Service() { cpu_.x().R_AX = equipmentWord(); }
    void int12Service() { cpu_.x().R_AX = 640; }
    void int15Service();
    void int1AService();

private:
    uint16_t equipmentWord() const;
    void writeConfigTable();
    void setupDataArea();

    Cpu& cpu_;
    Memory& mem_;
    Console& console_;
    const MachineConfig& config_;
    const std::vector<Uart>& uarts_;
    const PciBus& pci_;
};

}  // namespace pcsim

// The boards: which device answers at which ports.  The AT board has the
// two cascaded 8259As; the XT board one 8259A and the NMI mask latch where
// the AT has its secondary.  Both have the keyboard controller's port 60h,
// on a PCI machine the PCI configuration mechanism and the ELCR, and the
// configured serial ports.
#pragma once

#include <optional>
#include <vector>

#include "bus.h"
#include "interrupt_lines.h"
#include "keyboard.h"
#include "nmi_mask.h"
#include "pcsim/config.h"
#include "pcsim/pci.h"
#include "pcsim/pic.h"
#include "pcsim/uart.h"

namespace pcsim {

struct BoardDevices {
    Pic& pic;
    InterruptLines& lines;
    Keyboard& keyboard;
    PciBus& pci;
    std::vector<Uart>& uarts;
    std::optional<NmiMask>& nmiMask;  // the XT board's; none on an AT
};

// How the controllers of `board` are wired.
PicWiring picWiringOf(Board board);

// Puts the board's devices on the bus (and the XT's latch in `nmiMask`).
void attachBoard(Board board, Bus& bus, BoardDevices devices);

}  // namespace pcsim

// The PCI BIOS's real-mode functions behind int 1Ah AH=B1h.
#pragma once

#include "cpu.h"
#include "pcsim/pci.h"

namespace pcsim {

// AL=01h: installation check (AH=00h, AL=01h: mechanism #1, BX=0210h:
// version 2.10, CL=last bus, EDX="PCI ", EDI=protected-mode entry).
// AL=08h, 09h, 0Ah: read a configuration byte into CL, a word into CX, a
// dword into ECX (BH=bus, BL=device<<3|function, DI=offset); AH=87h for an
// offset out of place. Anything else: AH=81h. CF is set with an AH other
// than 00h.
void pciBiosService(Cpu& cpu, const PciBus& pci);

}  // namespace pcsim

// Under /IRQ's table: the lines that look free for a redirection.
#pragma once

#include "companion/pci_scan.h"
#include "machine/types.h"

// programLines: the lines whose handler belongs to a program (anything but
// the BIOS's or DOS's default, or an empty vector) and the installed copy's
// pair, a bit each.
void WriteFreeLines(u16 programLines, const PciMachine& pci);

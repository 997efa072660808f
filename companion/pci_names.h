// A PCI function as /IRQ shows it under its line:
//      PCI 00:0B.0  network     10EC:8139
#pragma once

#include "companion/pci_scan.h"

void WritePciDeviceRow(const PciDevice& device);

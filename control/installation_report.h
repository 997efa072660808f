// The text that names the IRQ pair once the copy is installed.
#pragma once

#include "machine/types.h"

// Writes the 112-byte text, hardwareIrq in decimal, the 50-byte text,
// softwareIrq in decimal and the 108-byte text to standard output.
void WriteInstallationReport(u8 hardwareIrq, u8 softwareIrq);

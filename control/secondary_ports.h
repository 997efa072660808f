// The resident copy on a machine with one interrupt controller.
#pragma once

// Rewrites the handlers' four instructions on port A1h in the program's own
// image, before it stays resident: each read becomes `mov al, 0FFh` (the
// secondary's lines count as masked, as the follow rule needs), the write
// two NOPs. The handlers then never touch ports A0h-BFh, which on such a
// machine belong to another device: the PC's and XT's NMI mask register,
// the PCjr's NMI and keyboard control. Same length, so no handler moves.
void LeaveSecondaryPortsAlone();

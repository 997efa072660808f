// The signature an installed copy answers InstallCheck with (ES:DI), as this
// program holds it: "Velotar " and the notice, 86 bytes, no terminator.
// VELOTAR.EXE's is the opening of its own resident block; a program without
// a resident block links a copy assembled from resident/signature.inc.
#pragma once

#include "resident/resident_block.h"

extern "C" const char velotarSignature[kSignatureLength];

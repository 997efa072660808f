// The resident copy's control interface on the DOS multiplex interrupt 2Fh
// (AH = the copy's identifier, AL = the function): the function numbers, the
// AL of an answer, and the identifiers a copy may take. MultiplexService
// answers it and takes the numbers from asm_offsets.inc, which the build
// generates from this header; the identifier search, the installer, the
// remover and VELOCTL call it.
#pragma once

#include "machine/types.h"

inline constexpr u8 kInstallCheck = 0x00;
inline constexpr u8 kRemoveRequest = 0x01;
inline constexpr u8 kQueryStatus = 0x02;
inline constexpr u8 kResume = 0x03;
inline constexpr u8 kSuspend = 0x04;

// AL of an InstallCheck reply: nobody answers the identifier, or somebody
// does. The copy answers QueryStatus and RemoveRequest with FFh too.
inline constexpr u8 kIdentifierFree = 0x00;
inline constexpr u8 kIdentifierTaken = 0xFF;

// The identifiers a copy may take, searched from the first up.
inline constexpr unsigned kFirstIdentifier = 0xC0;
inline constexpr unsigned kLastIdentifier = 0xFF;

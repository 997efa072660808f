// The search of the multiplex identifiers C0h-FFh for an installed copy of
// this program, shared by the installer, the remover and VELOCTL.
#pragma once

#include "machine/machine.h"
#include "machine/types.h"
#include "resident/multiplex_interface.h"

enum class SearchEnd : u8 {
    kFreeIdentifier,  // an identifier nobody answers (only when the caller stops there)
    kInstalledCopy,   // a copy of this program answers the identifier
    kExhausted,       // FFh passed without either
};

struct SearchResult {
    SearchEnd end;
    u8 identifier;  // the identifier found; 00h when the search was exhausted
};

// What the caller is looking for. The installer takes the first free
// identifier unless a copy answers before it; the remover passes free
// identifiers by and looks only for a copy.
enum class SearchFor : u8 {
    kFreeIdentifierOrCopy,
    kCopyOnly,
};

// Calls InstallCheck (MultiplexCall, AL = 00h) for C0h, C1h ... FFh in
// ascending order and stops at the first identifier that ends the search.
// The multiplex vector must not be empty.
SearchResult SearchIdentifiers(SearchFor target);

// The installed copy, found as the remover finds it: nothing when the
// multiplex vector is empty (no call is made then), else SearchIdentifiers
// for a copy only. kInstalledCopy or kExhausted.
SearchResult FindInstalledCopy();

// True when an InstallCheck reply is AL = FFh and the 86 bytes at its ES:DI
// equal this program's own signature byte for byte.
bool IsReplyOfOurCopy(const MultiplexRegisters& reply);

#include "common/identifier_search.h"

#include "machine/interrupt_vectors.h"
#include "resident/signature.h"

bool IsReplyOfOurCopy(const MultiplexRegisters& reply)
{
    if (static_cast<u8>(reply.ax) != kIdentifierTaken) {
        return false;
    }
    // The text is compared over its whole length: a copy that differs in any
    // byte is another program. The far offset wraps at 64 KiB.
    for (u16 i = 0; i < kSignatureLength; ++i) {
        const u8 theirs = FarReadByte(reply.es, static_cast<u16>(reply.di + i));
        if (theirs != static_cast<u8>(velotarSignature[i])) {
            return false;
        }
    }
    return true;
}

SearchResult SearchIdentifiers(SearchFor target)
{
    for (unsigned identifier = kFirstIdentifier; identifier <= kLastIdentifier; ++identifier) {
        const u8 id = static_cast<u8>(identifier);
        const MultiplexRegisters reply = MultiplexCall(id, kInstallCheck);
        if (IsReplyOfOurCopy(reply)) {
            return SearchResult{SearchEnd::kInstalledCopy, id};
        }
        if (target == SearchFor::kFreeIdentifierOrCopy && static_cast<u8>(reply.ax) == kIdentifierFree) {
            return SearchResult{SearchEnd::kFreeIdentifier, id};
        }
    }
    return SearchResult{SearchEnd::kExhausted, 0x00};
}

SearchResult FindInstalledCopy()
{
    // An empty multiplex vector: nobody can answer, and calling it would
    // jump to 0000h:0000h.
    if (IsEmptyVector(GetVector(kMultiplexVector))) {
        return SearchResult{SearchEnd::kExhausted, 0x00};
    }
    return SearchIdentifiers(SearchFor::kCopyOnly);
}

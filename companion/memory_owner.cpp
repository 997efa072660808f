// The owner of a handler: the memory control block chain walked from the
// first block (ES:[BX-2] of int 21h function 52h) as DOS links it, the upper
// memory blocks included when DOS has linked them in; under DOS 5 and later
// the upper memory chain (list of lists offset 66h) is walked too when it is
// not linked. Every walk is bounded and stops at a block without its "M" or
// "Z": nothing is written, and a broken chain only leaves an address unknown.
#include "companion/memory_owner.h"

#include "companion/output.h"
#include "machine/machine.h"
#include "machine/memory_control_block.h"

namespace {

constexpr u16 kFirstMcbBeforeList = 2;      // ES:[BX-2]
constexpr u16 kFirstUpperMcbInList = 0x66;  // DOS 5 and later; FFFFh: none
constexpr u16 kNoUpperMemory = 0xFFFF;
constexpr u8 kFirstDosWithUpperChain = 5;
constexpr u8 kFirstDosWithNames = 4;
constexpr unsigned kMostBlocks = 4096;

// Owners below this segment cannot be program segment prefixes (the vector
// table, the BIOS data area and DOS's data lie there): DOS's own blocks,
// 0008h for its system blocks.
constexpr u16 kLowestProgramSegment = 0x0040;
constexpr u32 kRomStart = 0xC0000;
constexpr u32 kHighMemoryStart = 0x100000;

HandlerOwner OwnerOfBlock(u16 owner)
{
    if (owner == kMcbFreeOwner) {
        return HandlerOwner{OwnerKind::kFree, 0};
    }
    if (owner < kLowestProgramSegment) {
        return HandlerOwner{OwnerKind::kDos, 0};
    }
    return HandlerOwner{OwnerKind::kProgram, owner};
}

// Walks the chain from mcb; true with owner set when a block holds address.
bool FindInChain(u16 mcb, u32 address, HandlerOwner& owner)
{
    for (unsigned count = 0; count < kMostBlocks && IsMemoryControlBlock(mcb); ++count) {
        const u16 paragraphs = FarReadWord(mcb, kMcbParagraphs);
        const u32 end = LinearAddress(mcb, 0) + ((static_cast<u32>(paragraphs) + 1) << 4);
        if (address >= LinearAddress(mcb, 0) && address < end) {
            owner = OwnerOfBlock(FarReadWord(mcb, kMcbOwner));
            return true;
        }
        if (FarReadByte(mcb, kMcbSignature) == kMcbLast || end >= kHighMemoryStart) {
            return false;
        }
        mcb = static_cast<u16>(end >> 4);
    }
    return false;
}

bool IsNameByte(u8 byte)
{
    return byte > ' ' && byte < 0x7F;
}

// The name in the memory control block of the owner's own PSP block, when
// DOS keeps names and that block is the owner's; false otherwise.
bool WriteProgramName(u16 psp)
{
    if (GetDosVersion() < kFirstDosWithNames) {
        return false;
    }
    const u16 mcb = static_cast<u16>(psp - 1);
    if (!IsMemoryControlBlock(mcb) || FarReadWord(mcb, kMcbOwner) != psp) {
        return false;
    }
    char name[kMcbNameBytes];
    u16 length = 0;
    for (; length < kMcbNameBytes; ++length) {
        const u8 byte = FarReadByte(mcb, static_cast<u16>(kMcbName + length));
        if (byte == 0) {
            break;
        }
        if (!IsNameByte(byte)) {
            return false;
        }
        name[length] = static_cast<char>(byte);
    }
    if (length == 0) {
        return false;
    }
    Write(name, length);
    return true;
}

}  // namespace

HandlerOwner FindHandlerOwner(FarPointer handler)
{
    if (handler.segment == 0 && handler.offset == 0) {
        return HandlerOwner{OwnerKind::kNone, 0};
    }
    const u32 address = LinearAddress(handler.segment, handler.offset);
    if (address >= kHighMemoryStart) {
        return HandlerOwner{OwnerKind::kDos, 0};
    }
    const FarPointer list = GetListOfLists();
    const u16 firstMcb = FarReadWord(list.segment, static_cast<u16>(list.offset - kFirstMcbBeforeList));
    if (address < LinearAddress(firstMcb, 0)) {
        return HandlerOwner{OwnerKind::kDos, 0};
    }
    HandlerOwner owner{OwnerKind::kUnknown, 0};
    if (FindInChain(firstMcb, address, owner)) {
        return owner;
    }
    if (GetDosVersion() >= kFirstDosWithUpperChain) {
        const u16 upper = FarReadWord(list.segment, static_cast<u16>(list.offset + kFirstUpperMcbInList));
        if (upper != kNoUpperMemory && FindInChain(upper, address, owner)) {
            return owner;
        }
    }
    if (address >= kRomStart) {
        return HandlerOwner{OwnerKind::kRom, 0};
    }
    return owner;
}

void WriteHandlerOwner(const HandlerOwner& owner)
{
    switch (owner.kind) {
    case OwnerKind::kNone:
        Write("none");
        return;
    case OwnerKind::kDos:
        Write("DOS");
        return;
    case OwnerKind::kFree:
        Write("free memory");
        return;
    case OwnerKind::kRom:
        Write("ROM");
        return;
    case OwnerKind::kUnknown:
        Write("unknown");
        return;
    case OwnerKind::kProgram:
        if (!WriteProgramName(owner.psp)) {
            Write("PSP ");
            WriteHex(owner.psp, 4);
            Write("h");
        }
        return;
    }
}

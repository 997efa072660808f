// The DOS memory arena: a chain of memory control blocks (MCBs) from the
// first MCB to the top of conventional memory (A000h).  Each MCB is one
// paragraph in front of its block: byte 0 'M' (another follows) or 'Z'
// (last), word 1 owner PSP (0 = free), word 3 size in paragraphs, bytes
// 8-15 the owner's name (DOS 4+ style).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pcsim/memory.h"

namespace pcsim {

struct MemoryBlock {
    uint16_t mcb = 0;         // segment of the MCB
    uint16_t owner = 0;       // PSP segment of the owner, 0 when free
    uint16_t paragraphs = 0;  // size of the block, MCB not counted
    bool last = false;
    std::string name;
    uint16_t segment() const { return uint16_t(mcb + 1); }
    bool isFree() const { return owner == 0; }
    bool operator==(const MemoryBlock&) const = default;
};

// DOS error codes the arena functions return.
namespace dos_error {
inline constexpr uint16_t arenaTrashed = 7;
inline constexpr uint16_t insufficientMemory = 8;
inline constexpr uint16_t invalidBlock = 9;
}  // namespace dos_error

class MemoryArena {
public:
    MemoryArena(Memory& memory, uint16_t firstMcb, uint16_t topSegment);

    void reset();  // one free block over the whole arena

    std::vector<MemoryBlock> chain() const;
    uint16_t largestFree() const;
    uint16_t firstMcb() const { return first_; }
    uint16_t top() const { return top_; }

    struct Result {
        bool ok = false;
        uint16_t value = 0;  // segment on success, error code on failure
        uint16_t largest = 0;
    };
    // int 21h 48h (first fit): a block of `paragraphs` owned by `owner`.
    Result allocate(uint16_t paragraphs, uint16_t owner);
    // The largest free block, whole (the loader's allocation).
    Result allocateLargest(uint16_t owner);
    // int 21h 49h.  Only the MCB in front of the segment is looked at, as
    // DOS does: a damaged signature there is error 9.  Adjacent free blocks
    // are merged.
    Result release(uint16_t segment);
    // int 21h 4Ah.  On failure `largest` holds the most the block can have.
    Result resize(uint16_t segment, uint16_t paragraphs);
    // Releases every block owned by `owner`.
    void releaseOwnedBy(uint16_t owner);
    void setName(uint16_t segment, const std::string& name);
    void setOwner(uint16_t segment, uint16_t owner);
    // The owner of the block holding `segment`, or nullopt outside the arena.
    std::optional<MemoryBlock> blockAt(uint16_t segment) const;

    // Bumped on every change, so that caches can tell when to rebuild.
    uint64_t generation() const { return generation_; }

private:
    std::optional<MemoryBlock> readBlock(uint16_t mcb) const;
    void writeBlock(const MemoryBlock& b);
    void mergeFree();
    Memory& mem_;
    uint16_t first_;
    uint16_t top_;
    uint64_t generation_ = 0;
};

}  // namespace pcsim

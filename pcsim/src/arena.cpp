// The chain of memory control blocks.
#include "pcsim/arena.h"

#include <algorithm>

namespace pcsim {

MemoryArena::MemoryArena(Memory& memory, uint16_t firstMcb, uint16_t topSegment)
    : mem_(memory), first_(firstMcb), top_(topSegment) {}

void MemoryArena::reset() {
    writeBlock({first_, 0, uint16_t(top_ - first_ - 1), true, ""});
    ++generation_;
}

std::optional<MemoryBlock> MemoryArena::readBlock(uint16_t mcb) const {
    uint32_t a = uint32_t(mcb) << 4;
    uint8_t sig = mem_.byte(a);
    if (sig != 'M' && sig != 'Z') return std::nullopt;
    MemoryBlock b;
    b.mcb = mcb;
    b.last = sig == 'Z';
    b.owner = mem_.word(a + 1);
    b.paragraphs = mem_.word(a + 3);
    for (int i = 0; i < 8; ++i) {
        char c = char(mem_.byte(a + 8 + i));
        if (c == 0) break;
        b.name.push_back(c);
    }
    return b;
}

void MemoryArena::writeBlock(const MemoryBlock& b) {
    uint32_t a = uint32_t(b.mcb) << 4;
    mem_.setByte(a, b.last ? 'Z' : 'M');
    mem_.setWord(a + 1, b.owner);
    mem_.setWord(a + 3, b.paragraphs);
    for (int i = 0; i < 8; ++i) mem_.setByte(a + 8 + i, i < int(b.name.size()) ? uint8_t(b.name[i]) : 0);
}

std::vector<MemoryBlock> MemoryArena::chain() const {
    std::vector<MemoryBlock> out;
    uint32_t mcb = first_;
    while (mcb < top_ && out.size() < 0x10000) {
        auto b = readBlock(uint16_t(mcb));
        if (!b) break;
        out.push_back(*b);
        if (b->last) break;
        mcb += uint32_t(b->paragraphs) + 1;
    }
    return out;
}

uint16_t MemoryArena::largestFree() const {
    uint16_t best = 0;
    for (const auto& b : chain())
        if (b.isFree()) best = std::max(best, b.paragraphs);
    return best;
}

std::optional<MemoryBlock> MemoryArena::blockAt(uint16_t segment) const {
    for (const auto& b : chain())
        if (segment > b.mcb && uint32_t(segment) <= uint32_t(b.mcb) + b.paragraphs) return b;
    return std::nullopt;
}

MemoryArena::Result MemoryArena::allocate(uint16_t paragraphs, uint16_t owner) {
    for (auto b : chain()) {
        if (!b.isFree() || b.paragraphs < paragraphs) continue;
        if (b.paragraphs > paragraphs) {
            MemoryBlock rest{uint16_t(b.mcb + paragraphs + 1), 0, uint16_t(b.paragraphs - paragraphs - 1), b.last, ""};
            writeBlock(rest);
            b.last = false;
            b.paragraphs = paragraphs;
        }
        b.owner = owner;
        b.name.clear();
        writeBlock(b);
        ++generation_;
        return {true, b.segment(), 0};
    }
    return {false, dos_error::insufficientMemory, largestFree()};
}

MemoryArena::Result MemoryArena::allocateLargest(uint16_t owner) {
    uint16_t largest = largestFree();
    if (largest == 0) return {false, dos_error::insufficientMemory, 0};
    return allocate(largest, owner);
}

// As DOS does, looks only at the memory control block in front of the
// segment, not at the chain: a damaged signature there is refused with
// error 9 and left as it is, wherever the chain leads.
MemoryArena::Result MemoryArena::release(uint16_t segment) {
    auto b = readBlock(uint16_t(segment - 1));
    if (!b) return {false, dos_error::invalidBlock, 0};
    b->owner = 0;
    writeBlock(*b);
    mergeFree();
    ++generation_;
    return {true, 0, 0};
}

void MemoryArena::mergeFree() {
    auto blocks = chain();
    for (size_t i = 0; i + 1 < blocks.size();) {
        if (blocks[i].isFree() && blocks[i + 1].isFree()) {
            blocks[i].paragraphs = uint16_t(blocks[i].paragraphs + blocks[i + 1].paragraphs + 1);
            blocks[i].last = blocks[i + 1].last;
            blocks[i].name.clear();
            writeBlock(blocks[i]);
            blocks.erase(blocks.begin() + long(i) + 1);
        } else {
            ++i;
        }
    }
}

MemoryArena::Result MemoryArena::resize(uint16_t segment, uint16_t paragraphs) {
    auto blocks = chain();
    for (size_t i = 0; i < blocks.size(); ++i) {
        MemoryBlock b = blocks[i];
        if (b.segment() != segment) continue;
        uint32_t available = b.paragraphs;
        bool nextFree = i + 1 < blocks.size() && blocks[i + 1].isFree();
        if (nextFree) available += uint32_t(blocks[i + 1].paragraphs) + 1;
        if (paragraphs > available) return {false, dos_error::insufficientMemory, uint16_t(available)};
        bool last = nextFree ? blocks[i + 1].last : b.last;
        uint32_t spare = available - paragraphs;
        if (spare == 0) {
            b.paragraphs = paragraphs;
            b.last = last;
            writeBlock(b);
        } else {
            // What is left becomes (or stays) a free block behind.
            b.paragraphs = paragraphs;
            b.last = false;
            writeBlock(b);
            writeBlock({uint16_t(b.mcb + paragraphs + 1), 0, uint16_t(spare - 1), last, ""});
            mergeFree();
        }
        ++generation_;
        return {true, segment, 0};
    }
    return {false, dos_error::invalidBlock, 0};
}

void MemoryArena::releaseOwnedBy(uint16_t owner) {
    for (auto b : chain()) {
        if (b.owner != owner) continue;
        b.owner = 0;
        writeBlock(b);
    }
    mergeFree();
    ++generation_;
}

void MemoryArena::setOwner(uint16_t segment, uint16_t owner) {
    for (auto b : chain()) {
        if (b.segment() != segment) continue;
        b.owner = owner;
        writeBlock(b);
        ++generation_;
        return;
    }
}

void MemoryArena::setName(uint16_t segment, const std::string& name) {
    for (auto b : chain()) {
        if (b.segment() != segment) continue;
        b.name = name.substr(0, 8);
        writeBlock(b);
        return;
    }
}

}  // namespace pcsim

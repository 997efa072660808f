// The write guard's view of a processor write: the program's, unless ROM
// or scaffold code made it, and the owner of the memory written.
#include "guarded_writes.h"

#include <algorithm>

#include "pcsim/layout.h"

namespace pcsim {

void GuardedWrites::refreshOwners() {
    if (ownerGeneration_ == arena_.generation()) return;
    ownerGeneration_ = arena_.generation();
    std::fill(ownerByParagraph_.begin(), ownerByParagraph_.end(), 0);
    // The shell's PSP and stack belong to the shell, the foreground while idle.
    for (uint32_t p = layout::shellPsp; p < layout::shellPsp + 0x100u; ++p) ownerByParagraph_[p] = layout::shellPsp;
    for (const auto& b : arena_.chain()) {
        uint32_t first = b.mcb, last = uint32_t(b.mcb) + b.paragraphs;
        if (last >= ownerByParagraph_.size()) last = uint32_t(ownerByParagraph_.size() - 1);
        for (uint32_t p = first + 1; p <= last; ++p) ownerByParagraph_[p] = b.owner;
    }
}

void GuardedWrites::written(uint32_t addr, uint8_t width, uint32_t value) {
    FarPtr at = cpu_.executing();
    uint32_t pc = (uint32_t(at.segment) << 4) + at.offset;
    constexpr uint32_t scaffold = uint32_t(layout::scaffoldSegment) << 4, rom = uint32_t(layout::romSegment) << 4;
    if (pc >= scaffold && pc < scaffold + 0x10000) return;
    if (pc >= rom) return;
    refreshOwners();
    addr &= Memory::mask;
    guard_.check(addr, width, value, ownerByParagraph_[addr >> 4], dos_.currentPsp(), at, cpu_.tsc());
}

}  // namespace pcsim

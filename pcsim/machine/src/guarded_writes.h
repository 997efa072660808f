// The processor's memory writes as the write guard sees them: those of
// ROM and scaffold code are not the program's; the others are checked
// against the owner of the arena block written (from the memory control
// blocks, looked up again whenever the arena changed).
#pragma once

#include <cstdint>
#include <vector>

#include "bus.h"
#include "cpu.h"
#include "dos.h"
#include "pcsim/arena.h"
#include "pcsim/write_guard.h"

namespace pcsim {

class GuardedWrites final : public WriteWatcher {
public:
    GuardedWrites(const Cpu& cpu, WriteGuard& guard, const MemoryArena& arena, const Dos& dos)
        : cpu_(cpu), guard_(guard), arena_(arena), dos_(dos), ownerByParagraph_(0x10000, 0) {}

    bool watching() const override { return guard_.enabled(); }
    void written(uint32_t linear, uint8_t width, uint32_t value) override;
    // The memory control blocks may have been changed behind DOS's back.
    void forgetOwners() { ownerGeneration_ = ~uint64_t(0); }

private:
    void refreshOwners();

    const Cpu& cpu_;
    WriteGuard& guard_;
    const MemoryArena& arena_;
    const Dos& dos_;
    std::vector<uint16_t> ownerByParagraph_;
    uint64_t ownerGeneration_ = ~uint64_t(0);
};

}  // namespace pcsim

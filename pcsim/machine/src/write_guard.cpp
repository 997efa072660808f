// The write guard's allowances and reports.
#include "pcsim/write_guard.h"

#include <algorithm>
#include <cstdio>

namespace pcsim {

void WriteGuard::allowRange(uint32_t linear, uint32_t length) {
    if (allowed_.empty()) allowed_.assign(0x100000, 0);
    for (uint32_t i = 0; i < length; ++i) allowed_[(linear + i) & 0xFFFFF] = 1;
}

void WriteGuard::clearAllowances() {
    allowed_.clear();
    owners_.clear();
}

void WriteGuard::check(uint32_t address, uint8_t width, uint32_t value, uint16_t owner, uint16_t foreground, FarPtr at,
                       uint64_t instruction) {
    bool ok = !allowed_.empty();
    for (uint32_t i = 0; i < width && ok; ++i) {
        uint32_t a = (address + i) & 0xFFFFF;
        ok = allowed_[a] != 0;
    }
    if (ok) return;
    if (owner != 0 && (owner == foreground || owners_.count(owner))) return;
    if (violations_.size() < 100000) violations_.push_back({instruction, at, address, value, width});
}

std::string WriteGuard::report() const {
    std::string out;
    char buf[128];
    for (const auto& v : violations_) {
        std::snprintf(buf, sizeof buf, "%05X (%u bytes, value %Xh) by %04X:%04X at instruction %llu\n", v.address,
                      v.width, v.value, v.at.segment, v.at.offset, static_cast<unsigned long long>(v.instruction));
        out += buf;
    }
    return out;
}

}  // namespace pcsim

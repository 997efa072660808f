#include "emitter.h"

#include <stdexcept>

namespace pcsim {

Emitter& Emitter::byte(uint8_t b) {
    mem_.setByte(linear(seg_, off_), b);
    ++off_;
    return *this;
}

Emitter& Emitter::word(uint16_t w) { return byte(uint8_t(w)).byte(uint8_t(w >> 8)); }

Emitter& Emitter::label(const std::string& name) {
    labels_[name] = off_;
    auto [first, last] = pending_.equal_range(name);
    for (auto it = first; it != last; ++it) patch(it->second, off_);
    pending_.erase(first, last);
    return *this;
}

void Emitter::patch(const Fixup& f, uint16_t target) {
    int d = int(target) - int(f.where + 1);
    if (d < -128 || d > 127) throw std::logic_error("emitter: short jump out of range");
    mem_.setByte(linear(seg_, f.where), uint8_t(int8_t(d)));
}

Emitter& Emitter::shortJump(uint8_t opcode, const std::string& name) {
    byte(opcode);
    Fixup f{off_};
    byte(0);
    if (auto it = labels_.find(name); it != labels_.end())
        patch(f, it->second);
    else
        pending_.emplace(name, f);
    return *this;
}

}  // namespace pcsim

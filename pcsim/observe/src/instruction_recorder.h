// The executed instructions, in order, while the machine is watched by it.
#pragma once

#include <vector>

#include "cpu.h"
#include "observer.h"
#include "pcsim/trace.h"

namespace pcsim {

class InstructionRecorder final : public Observer {
public:
    explicit InstructionRecorder(const Cpu& cpu) : cpu_(cpu) {}

    void beforeInstruction() override { executed_.push_back({cpu_.tsc(), {cpu_.x().R_CS, cpu_.x().R_IP}}); }
    void clear() { executed_.clear(); }
    const std::vector<ExecutedInstruction>& executed() const { return executed_; }

private:
    const Cpu& cpu_;
    std::vector<ExecutedInstruction> executed_;
};

}  // namespace pcsim

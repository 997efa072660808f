// Records a Trace: called before every instruction, and at every timer
// tick, while a trace is on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu.h"
#include "interrupt_lines.h"
#include "observer.h"
#include "pcsim/interrupt_trace.h"
#include "pcsim/pic.h"
#include "pcsim/port_log.h"
#include "rom.h"

namespace pcsim {

struct TracedDevices {
    const Cpu& cpu;
    const Pic& pic;
    InterruptLines& lines;
    const PortLog& ports;
    const RomPoints& rom;
    // The vector of the scripted routine whose code holds a linear address.
    std::function<std::optional<uint8_t>(uint32_t linear)> routineAt;
};

class Tracer final : public Observer {
public:
    Tracer(TracedDevices devices, const TraceConfig& config, const std::vector<LoadedProgram>& loaded);

    void programLoaded(const LoadedProgram& p) override;
    // The state in which the instruction about to run starts.
    void beforeInstruction() override { sample(); }
    void timerTicked(uint64_t now) override;
    const Trace& trace() const { return trace_; }

private:
    void sample();
    // A code range in the address space; signal ~0: shared.
    struct Range {
        uint32_t begin, end;
        size_t signal;
    };
    static constexpr size_t kShared = ~size_t(0);

    size_t declare(std::string scope, std::string name, unsigned width);
    void set(uint64_t time, size_t signal, uint32_t value);
    void takePortAccesses();
    void classify(uint32_t linear, size_t& signal, std::string& label) const;

    TracedDevices d_;
    TraceConfig config_;
    Trace trace_;
    std::vector<uint32_t> current_;
    std::vector<Range> ranges_;  // of the programs in memory, the newest first
    size_t irq_ = 0, primary_ = 0, secondary_ = 0, if_ = 0;
    size_t bios_ = 0, dos_ = 0, routine_ = 0, other_ = 0;
    size_t port_ = 0, value_ = 0, write_ = 0, accesses_ = 0, ticks_ = 0;
    size_t code_ = ~size_t(0);
    std::string label_;
    size_t portsSeen_ = 0;
};

}  // namespace pcsim

// The instruction trace: every executed instruction in order, with its
// CS:IP and count, only while the trace is on.
#include <gtest/gtest.h>

#include "pcsim/machine.h"

namespace pcsim {
namespace {

// mov ax, 1 / jmp short over the nop / nop / int 20h
const std::vector<uint8_t> kProgram = {0xB8, 0x01, 0x00, 0xEB, 0x01, 0x90, 0xCD, 0x20};

RunOptions Program() {
    RunOptions o;
    o.program = "TRACE.COM";
    o.image = kProgram;
    return o;
}

TEST(Trace, RecordsTheExecutedInstructionsInOrderWhileOn) {
    MachineConfig cfg;
    cfg.timerPeriod = 0;
    Machine m(cfg);
    m.traceInstructions(true);
    auto r = m.run(Program());
    ASSERT_EQ(r.ending, Ending::Terminate) << r.describe();
    std::vector<uint16_t> offsets;
    std::vector<uint64_t> counts;
    for (const ExecutedInstruction& e : m.executedInstructions()) {
        if (e.where.segment != r.psp) continue;
        offsets.push_back(e.where.offset);
        counts.push_back(e.at);
    }
    EXPECT_EQ(offsets, (std::vector<uint16_t>{0x100, 0x103, 0x106}));
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[1], counts[0] + 1);  // one after the other: the nop was jumped over
    EXPECT_EQ(counts[2], counts[1] + 1);

    m.traceInstructions(false);
    const size_t recorded = m.executedInstructions().size();
    m.idle(100);
    EXPECT_EQ(m.executedInstructions().size(), recorded);
}

}  // namespace
}  // namespace pcsim

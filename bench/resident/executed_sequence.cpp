#include "executed_sequence.h"

#include <stdexcept>

namespace velotar::bench {

namespace {

constexpr size_t kLongestInstruction = 8;

Instruction DecodeAt(const pcsim::Machine& machine, pcsim::FarPtr at)
{
    const std::vector<uint8_t> bytes = machine.readBytes(at, kLongestInstruction);
    const std::optional<Instruction> insn = Decode(bytes);
    if (!insn) {
        throw std::runtime_error("instruction at " + pcsim::toString(at) + " is not in the clock table");
    }
    return *insn;
}

}  // namespace

Sequence ExecutedIn(const pcsim::Machine& machine, uint16_t segment, uint64_t from, uint64_t to)
{
    const std::vector<pcsim::ExecutedInstruction>& trace = machine.executedInstructions();
    Sequence sequence;
    for (size_t i = 0; i < trace.size(); ++i) {
        const pcsim::ExecutedInstruction& e = trace[i];
        if (e.at < from || e.at >= to || e.where.segment != segment)
            continue;
        Step step{DecodeAt(machine, e.where), false, std::nullopt};
        if (i + 1 < trace.size()) {
            const pcsim::FarPtr next = trace[i + 1].where;
            const bool inSegment = next.segment == segment && !step.insn.leavesSequence;
            if (inSegment)
                step.next = DecodeAt(machine, next);
            step.taken = !(next.segment == segment && next.offset == uint16_t(e.where.offset + step.insn.length));
        }
        sequence.push_back(step);
    }
    return sequence;
}

const pcsim::HandlerCall& ReturnedCall(pcsim::Machine& machine, const pcsim::HandlerWatch& watch, size_t number,
                                       uint64_t step)
{
    while (watch.calls.size() < number || !watch.calls[number - 1].returned()) {
        machine.idle(step);
    }
    return watch.calls[number - 1];
}

}  // namespace velotar::bench

#include "clock_cost.h"

#include <stdexcept>

namespace velotar::bench {

unsigned ClocksOf(const Step& step, Processor p)
{
    const Instruction& insn = step.insn;
    const Form form = insn.conditional ? (step.taken ? Form::JccTaken : Form::JccNotTaken) : insn.form;
    const Clocks c = ClocksOf(form, p, insn.wordOperand);
    unsigned clocks = c.base + insn.segmentPrefixes * ClocksOf(Form::SegmentPrefix, p, false).base;
    if (c.adds == Adds::EffectiveAddress)
        clocks += insn.effectiveAddress;
    if (c.adds == Adds::NextInstruction) {
        if (!step.next) {
            clocks += 1;
        } else {
            clocks += p == Processor::i286 ? step.next->length : step.next->components;
        }
    }
    return clocks;
}

Cost CostOf(std::span<const Step> sequence, Processor p)
{
    Cost cost;
    for (const Step& step : sequence) {
        cost.clocks += ClocksOf(step, p);
        cost.portAccesses += step.insn.portAccess ? 1 : 0;
    }
    const ProcessorClass& cls = ClassOf(p);
    cost.microseconds = cost.clocks / cls.megahertz + cost.portAccesses * cls.busMicrosecondsPerAccess;
    return cost;
}

Sequence StraightLine(std::span<const uint8_t> bytes)
{
    Sequence sequence;
    size_t at = 0;
    while (at < bytes.size()) {
        const std::optional<Instruction> insn = Decode(bytes.subspan(at));
        if (!insn)
            throw std::runtime_error("an instruction the clock table does not cover");
        if (!sequence.empty() && !sequence.back().insn.leavesSequence)
            sequence.back().next = *insn;
        sequence.push_back({*insn, false, std::nullopt});
        at += insn->length;
    }
    return sequence;
}

}  // namespace velotar::bench

// Prints what the resident half costs, measured in pcsim on the real
// handlers of VELOTAR.EXE:
//   - per redirected device interrupt: instructions from the processor
//     taking the interrupt to the IRET that ends it, and port accesses in
//     that time, with the part spent in the software's routine; beside the
//     same routine on the device's own vector without Velotar;
//   - per timer tick: the same for MaskFollower around the BIOS tick;
//   - per handler path, the clocks of Velotar's own instructions as pcsim
//     executed them, on four processor classes (clock_table.cpp), with the
//     time, the share of the processor at a serial line's interrupt rate,
//     and the ratio to the algorithm's floor (floor.asm); beside it the AT
//     BIOS's IRQ 9 redirect (at_bios_redirect.asm);
//   - the bytes of the resident region in use and free.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <span>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "clock_cost.h"
#include "executed_sequence.h"
#include "machine_view.h"
#include "installed_copy.h"
#include "one_controller_paths.h"
#include "harness/velotar_map.h"

namespace {

using namespace velotar::test;
using pcsim::Machine;
using pcsim::RoutineScript;
using velotar::bench::Processor;
using velotar::bench::ReturnedCall;
using velotar::bench::Sequence;

struct Counts {
    uint64_t instructions = 0;
    size_t portAccesses = 0;
    uint64_t inRoutine = 0;      // instructions inside the software's routine
    size_t routineAccesses = 0;  // its port accesses
};

// One measured call: the counts, and the instructions Velotar itself
// executed in it (empty without Velotar).
struct Measured {
    Counts counts;
    Sequence own;
};

size_t AccessesBetween(const Machine& machine, uint64_t from, uint64_t to, bool scaffoldOnly = false)
{
    size_t n = 0;
    for (const pcsim::PortAccess& a : machine.portLog().all()) {
        if (a.instruction >= from && a.instruction <= to &&
            (!scaffoldOnly || a.at.segment == pcsim::layout::scaffoldSegment)) {
            ++n;
        }
    }
    return n;
}

// `copy`: the installed copy whose instructions are Velotar's own (none
// without Velotar).
Measured MeasureCall(const Machine& machine, const pcsim::HandlerCall& call, const pcsim::HandlerWatch* routine,
                     const std::optional<InstalledCopy>& copy)
{
    Measured m;
    Counts& c = m.counts;
    c.instructions = call.returnedAt - call.enteredAt;
    c.portAccesses = AccessesBetween(machine, call.enteredAt, call.returnedAt);
    if (routine != nullptr) {
        for (const pcsim::HandlerCall& r : routine->calls) {
            if (r.enteredAt >= call.enteredAt && r.returnedAt <= call.returnedAt) {
                c.inRoutine += r.returnedAt - r.enteredAt;
                c.routineAccesses += AccessesBetween(machine, r.enteredAt, r.returnedAt, true);
            }
        }
    }
    if (copy)
        m.own = velotar::bench::ExecutedIn(machine, copy->Segment(), call.enteredAt, call.returnedAt);
    return m;
}

using Setup = std::function<void(InstalledCopy&)>;

// One device interrupt on `hardware`. With Velotar the routine sits on the
// software line's vector; without, the same routine sits on the device's.
// `setup` changes the installed copy before the interrupt (a busy or
// pass-through state); `nested` measures the second call of the device's
// vector, one the routine raised while the first was running.
Measured DeviceInterrupt(int hardware, int software, const RoutineScript& work, bool withVelotar,
                         const Setup& setup = {}, bool nested = false)
{
    Machine machine(WithoutTimer());
    RoutineScript script = work;
    script.eoiFor(withVelotar ? software : hardware);
    const uint8_t routineVector = pcsim::vectorOfIrq(withVelotar ? software : hardware);
    machine.installRoutine(routineVector, script);
    std::optional<InstalledCopy> copy;
    if (withVelotar)
        copy.emplace(machine, CopySettings{.hardwareIrq = hardware, .softwareIrq = software});
    if (setup && copy)
        setup(*copy);
    SetMasks(machine, 0x0000);
    pcsim::HandlerWatch& device = machine.watchVector(pcsim::vectorOfIrq(hardware));
    pcsim::HandlerWatch* routine = withVelotar ? &machine.watchVector(routineVector) : nullptr;
    machine.portLog().clear();
    machine.traceInstructions(true);
    machine.raiseIrq(hardware);
    machine.idle(5000);
    const size_t wanted = nested ? 1 : 0;
    if (device.calls.size() <= wanted || !device.calls[wanted].returned())
        return {};
    Measured m = MeasureCall(machine, device.calls[wanted], routine, copy);
    if (!withVelotar) {
        m.counts.inRoutine = m.counts.instructions;
        m.counts.routineAccesses = m.counts.portAccesses;
    }
    return m;
}

// The second timer tick (the first may carry a mask change over).
Measured TimerTick(uint16_t masks, bool withVelotar, bool measureFirst)
{
    constexpr uint64_t kTick = 20000;
    Machine machine(WithTimer(kTick));
    std::optional<InstalledCopy> copy;
    if (withVelotar)
        copy.emplace(machine, CopySettings{.hardwareIrq = 10, .softwareIrq = 5});
    SetMasks(machine, masks);
    pcsim::HandlerWatch& timer = machine.watchVector(0x08);
    machine.traceInstructions(true);
    return MeasureCall(machine, ReturnedCall(machine, timer, measureFirst ? 1 : 2, kTick / 4), nullptr, copy);
}

void Row(const char* name, const Counts& velotar, const Counts& direct)
{
    std::printf(
        "  %-50s %6llu %6llu %8llu   %5zu %5zu %8zu\n", name, (unsigned long long)velotar.instructions,
        (unsigned long long)direct.instructions,
        (unsigned long long)(velotar.instructions - velotar.inRoutine - (direct.instructions - direct.inRoutine)),
        velotar.portAccesses, direct.portAccesses,
        velotar.portAccesses - velotar.routineAccesses - (direct.portAccesses - direct.routineAccesses));
}

Sequence Assembled(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        std::fprintf(stderr, "resident_bench: cannot read %s\n", path);
        std::exit(1);
    }
    return velotar::bench::StraightLine(bytes);
}

// A path's clocks on every class. A device interrupt's share of the
// processor is given at 11,520 and 1,000 interrupts a second, a timer
// tick's at 18.2; `floor` is the sequence the ratio column compares with
// (none: no ratio).
struct ClockRow {
    std::string name;
    Sequence own;
    bool deviceInterrupt = true;
};

void PrintClocks(const ClockRow& row, const Sequence* floor,
                 std::span<const Processor> processors = velotar::bench::kProcessors)
{
    std::printf("%s (%zu instructions)\n", row.name.c_str(), row.own.size());
    for (Processor p : processors) {
        const velotar::bench::ProcessorClass& cls = velotar::bench::ClassOf(p);
        const velotar::bench::Cost cost = velotar::bench::CostOf(row.own, p);
        char label[32];
        std::snprintf(label, sizeof label, "%s, %g MHz", cls.name, cls.megahertz);
        std::printf("  %-22s %7u %9.2f", label, cost.clocks, cost.microseconds);
        if (row.deviceInterrupt) {
            std::printf(" %9.1f %% %9.2f %%", cost.microseconds * 11520 / 1e4, cost.microseconds * 1000 / 1e4);
        } else {
            std::printf(" %11s %9.3f %%", "", cost.microseconds * 18.2 / 1e4);
        }
        if (floor != nullptr) {
            std::printf(" %8.3f", double(cost.clocks) / velotar::bench::CostOf(*floor, p).clocks);
        }
        std::printf("\n");
    }
}

}  // namespace

int main()
{
    const Measured sameMasksUnchanged = DeviceInterrupt(3, 4, RoutineScript(), true);
    const Measured sameMasksChanged = DeviceInterrupt(3, 4, RoutineScript().maskLine(6), true);
    const Measured across = DeviceInterrupt(10, 5, RoutineScript(), true);
    const Measured acrossMasksChanged = DeviceInterrupt(10, 5, RoutineScript().maskLine(6), true);
    const Measured tickAgree = TimerTick(0x0000, true, false);
    const Measured tickDiffer = TimerTick(0x0020, true, true);

    std::printf("Resident handlers in pcsim (instructions and port accesses per interrupt)\n\n");
    std::printf("  %-50s %6s %6s %8s   %5s %5s %8s\n", "", "instr", "direct", "added", "ports", "direct", "added");

    std::printf("Redirected device interrupt (routine: its own work and EOI)\n");
    Row("IRQ 3 -> 4, masks unchanged", sameMasksUnchanged.counts, DeviceInterrupt(3, 4, RoutineScript(), false).counts);
    Row("IRQ 3 -> 4, masks changed (routine masks IRQ 6)", sameMasksChanged.counts,
        DeviceInterrupt(3, 4, RoutineScript().maskLine(6), false).counts);
    Row("IRQ 10 -> 5, across controllers", across.counts, DeviceInterrupt(10, 5, RoutineScript(), false).counts);
    Row("IRQ 10 -> 5, across controllers, masks changed", acrossMasksChanged.counts,
        DeviceInterrupt(10, 5, RoutineScript().maskLine(6), false).counts);

    std::printf("Timer tick (BIOS handler; with Velotar MaskFollower around it)\n");
    Row("IRQ 10 -> 5, bits agree", tickAgree.counts, TimerTick(0x0000, false, false).counts);
    Row("IRQ 10 -> 5, bits differ (first tick writes)", tickDiffer.counts, TimerTick(0x0020, false, true).counts);

    // The dropped interrupt: the routine raises the device's line again
    // and opens interrupts, so the second one finds the handler busy.
    const Measured busy = DeviceInterrupt(3, 4, RoutineScript().raiseIrq(3).enableInterrupts(), true, {}, true);
    const Measured passThrough = DeviceInterrupt(3, 4, RoutineScript(), true,
                                                 [](InstalledCopy& copy) { copy.Suspend(); });

    const Sequence floor = Assembled(FLOOR_BIN);
    std::printf(
        "\nClocks of Velotar's own instructions, as pcsim executed them, from Intel's real-mode\n"
        "tables (bench/resident/clock_table.cpp: sources, and how +EA, +m and the prefetch\n"
        "queue are counted). Not counted: the software's routine, the chained timer handler,\n"
        "the processor's own interrupt entry. On the 80286 and later every port access is taken\n"
        "to add 1 us on the ISA bus. x floor: clocks over those of the algorithm's floor\n"
        "(bench/resident/floor.asm, 31 instructions), costed the same way.\n\n");
    std::printf("  %-22s %7s %9s %11s %11s %8s\n", "", "clocks", "us", "at 11520/s", "at 1000/s", "x floor");
    const ClockRow deviceRows[] = {
        {"IRQ 3 -> 4, masks unchanged (the common path)", sameMasksUnchanged.own},
        {"IRQ 3 -> 4, masks changed", sameMasksChanged.own},
        {"IRQ 10 -> 5, across controllers", across.own},
        {"IRQ 10 -> 5, across controllers, masks changed", acrossMasksChanged.own},
        {"Suspended: pass-through to the previous handler", passThrough.own},
        {"Busy: a second device interrupt dropped", busy.own},
        {"Floor of the algorithm (IRQ 3 -> 4, masks unchanged)", floor},
        {"Reference: IBM AT BIOS, IRQ 9 -> IRQ 2", Assembled(AT_BIOS_REDIRECT_BIN)},
    };
    for (const ClockRow& row : deviceRows)
        PrintClocks(row, &floor);

    std::printf("\n  %-22s %7s %9s %11s %11s\n", "", "clocks", "us", "", "at 18.2/s");
    const ClockRow tickRows[] = {
        {"Timer tick, bits agree (MaskFollower only)", tickAgree.own, false},
        {"Timer tick, bits differ (MaskFollower only)", tickDiffer.own, false},
    };
    for (const ClockRow& row : tickRows)
        PrintClocks(row, nullptr);

    // The PC and the XT: VELOTAR.EXE installed on pcsim's XT board, its
    // accesses to port A1h rewritten to mov al, 0FFh and NOPs.
    const velotar::bench::OneControllerPaths xt = velotar::bench::MeasureOneControllerPaths();
    const Processor only8088[] = {Processor::i8088};
    std::printf(
        "\nOne interrupt controller (a PC or XT: VELOTAR /I3 /I4 on pcsim's XT board, the reads\n"
        "of port A1h rewritten to mov al, 0FFh and its write to two NOPs), on the 8088\n\n");
    std::printf("  %-22s %7s %9s %11s %11s %8s\n", "", "clocks", "us", "at 11520/s", "at 1000/s", "x floor");
    PrintClocks({"IRQ 3 -> 4 on one controller, masks unchanged", xt.masksUnchanged}, &floor, only8088);
    PrintClocks({"IRQ 3 -> 4 on one controller, masks changed", xt.masksChanged}, &floor, only8088);
    std::printf("\n  %-22s %7s %9s %11s %11s\n", "", "clocks", "us", "", "at 18.2/s");
    PrintClocks({"Timer tick on one controller, bits agree", xt.tickAgree, false}, nullptr, only8088);
    PrintClocks({"Timer tick on one controller, bits differ", xt.tickDiffer, false}, nullptr, only8088);

    const velotar::test::VelotarMap& map = velotar::test::Map();
    const uint32_t end = map.At("__resident_end");
    const uint32_t gate = map.At("__mouse_gate_end") - map.At("__mouse_gate_start");
    std::printf("\nResident region\n");
    std::printf("  block                         %4u bytes\n", unsigned(sizeof(ResidentBlock)));
    std::printf("  handlers                      %4u bytes\n", unsigned(end - sizeof(ResidentBlock)));
    std::printf("  free in the 200h segment      %4u bytes\n", unsigned(kResidentSegmentBytes - end));
    std::printf("  MouseGate                     %4u of %u bytes\n", unsigned(gate), unsigned(kMouseGateMaxBytes));
    return 0;
}

// Prints what the resident half costs, measured in pcsim on the real
// handlers of VELOTAR.EXE:
//   - per redirected device interrupt: instructions from the processor
//     taking the interrupt to the IRET that ends it, and port accesses in
//     that time, with the part spent in the software's routine; beside the
//     same routine on the device's own vector without Velotar;
//   - per timer tick: the same for MaskFollower around the BIOS tick;
//   - the bytes of the resident region in use and free.
#include <cstdio>
#include <string>
#include <vector>

#include "machine_view.h"
#include "resident_copy.h"
#include "support/velotar_map.h"

namespace {

using namespace velotar::test;
using pcsim::Machine;
using pcsim::RoutineScript;

struct Cost {
    uint64_t instructions = 0;
    size_t portAccesses = 0;
    uint64_t inRoutine = 0;       // instructions inside the software's routine
    size_t routineAccesses = 0;   // its port accesses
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

Cost CostOf(const Machine& machine, const pcsim::HandlerCall& call, const pcsim::HandlerWatch* routine)
{
    Cost c;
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
    return c;
}

// One device interrupt on `hardware`. With Velotar the routine sits on the
// software line's vector; without, the same routine sits on the device's.
Cost DeviceInterrupt(int hardware, int software, const RoutineScript& work, bool withVelotar)
{
    Machine machine(WithoutTimer());
    RoutineScript script = work;
    script.eoiFor(withVelotar ? software : hardware);
    const uint8_t routineVector = VectorOfIrq(withVelotar ? software : hardware);
    machine.installRoutine(routineVector, script);
    ResidentCopy copy(machine);
    if (withVelotar) copy.Install({.hardwareIrq = hardware, .softwareIrq = software});
    SetMasks(machine, 0x0000);
    pcsim::HandlerWatch& device = machine.watchVector(VectorOfIrq(hardware));
    pcsim::HandlerWatch* routine = withVelotar ? &machine.watchVector(routineVector) : nullptr;
    machine.portLog().clear();
    machine.raiseIrq(hardware);
    machine.idle(5000);
    if (device.calls.empty() || !device.calls[0].returned()) return {};
    Cost c = CostOf(machine, device.calls[0], routine);
    if (!withVelotar) {
        c.inRoutine = c.instructions;
        c.routineAccesses = c.portAccesses;
    }
    return c;
}

// The second timer tick (the first may carry a mask change over).
Cost TimerTick(uint16_t masks, bool withVelotar, bool measureFirst)
{
    constexpr uint64_t kTick = 20000;
    Machine machine(WithTimer(kTick));
    ResidentCopy copy(machine);
    if (withVelotar) copy.Install({.hardwareIrq = 10, .softwareIrq = 5});
    SetMasks(machine, masks);
    pcsim::HandlerWatch& timer = machine.watchVector(0x08);
    const size_t wanted = measureFirst ? 1 : 2;
    while (timer.calls.size() < wanted || !timer.calls[wanted - 1].returned()) {
        machine.idle(kTick / 4);
    }
    return CostOf(machine, timer.calls[wanted - 1], nullptr);
}

void Row(const char* name, const Cost& velotar, const Cost& direct)
{
    std::printf("  %-50s %6llu %6llu %8llu   %5zu %5zu %8zu\n", name, (unsigned long long)velotar.instructions,
                (unsigned long long)direct.instructions,
                (unsigned long long)(velotar.instructions - velotar.inRoutine - (direct.instructions - direct.inRoutine)),
                velotar.portAccesses, direct.portAccesses,
                velotar.portAccesses - velotar.routineAccesses - (direct.portAccesses - direct.routineAccesses));
}

}  // namespace

int main()
{
    std::printf("Resident handlers in pcsim (instructions and port accesses per interrupt)\n\n");
    std::printf("  %-50s %6s %6s %8s   %5s %5s %8s\n", "", "instr", "direct", "added", "ports", "direct", "added");

    std::printf("Redirected device interrupt (routine: its own work and EOI)\n");
    Row("IRQ 3 -> 4, masks unchanged", DeviceInterrupt(3, 4, RoutineScript(), true),
        DeviceInterrupt(3, 4, RoutineScript(), false));
    Row("IRQ 3 -> 4, masks changed (routine masks IRQ 6)", DeviceInterrupt(3, 4, RoutineScript().maskLine(6), true),
        DeviceInterrupt(3, 4, RoutineScript().maskLine(6), false));
    Row("IRQ 10 -> 5, across controllers", DeviceInterrupt(10, 5, RoutineScript(), true),
        DeviceInterrupt(10, 5, RoutineScript(), false));
    Row("IRQ 10 -> 5, across controllers, masks changed", DeviceInterrupt(10, 5, RoutineScript().maskLine(6), true),
        DeviceInterrupt(10, 5, RoutineScript().maskLine(6), false));

    std::printf("Timer tick (BIOS handler; with Velotar MaskFollower around it)\n");
    Row("IRQ 10 -> 5, bits agree", TimerTick(0x0000, true, false), TimerTick(0x0000, false, false));
    Row("IRQ 10 -> 5, bits differ (first tick writes)", TimerTick(0x0020, true, true), TimerTick(0x0020, false, true));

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

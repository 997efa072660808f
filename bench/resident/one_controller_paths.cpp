#include "one_controller_paths.h"

#include <stdexcept>

#include "executed_sequence.h"
#include "pcsim/machine.h"
#include "harness/build_outputs.h"

namespace velotar::bench {

namespace {

constexpr int kDeviceIrq = 3;
constexpr uint8_t kDeviceVector = 0x0B;
constexpr uint8_t kSoftwareVector = 0x0C;
constexpr uint8_t kSoftwareBit = 1u << 4;

// An XT with the timer at `period` (0: off), the software's routine on
// IRQ 4 and a copy installed by VELOTAR /I3 /I4; returns the copy's segment.
uint16_t InstallOnXt(pcsim::Machine& machine, const pcsim::RoutineScript& work)
{
    machine.installRoutine(kSoftwareVector, pcsim::RoutineScript(work).eoiPrimary());
    const pcsim::RunResult r = machine.run(velotar::test::VelotarExe(), "/I3 /I4");
    if (r.ending != pcsim::Ending::KeepResident) {
        throw std::runtime_error("VELOTAR /I3 /I4 on the XT: " + r.describe());
    }
    return velotar::test::ImageSegment(r.psp);
}

pcsim::MachineConfig Xt(uint64_t timerPeriod)
{
    pcsim::MachineConfig config = pcsim::xtMachine();
    config.timerPeriod = timerPeriod;
    return config;
}

Sequence Measured(const pcsim::Machine& machine, const pcsim::HandlerCall& call, uint16_t segment)
{
    if (!call.returned()) {
        throw std::runtime_error("a measured call on the XT did not return");
    }
    return ExecutedIn(machine, segment, call.enteredAt, call.returnedAt);
}

Sequence DeviceInterrupt(const pcsim::RoutineScript& work)
{
    pcsim::Machine machine(Xt(0));
    const uint16_t segment = InstallOnXt(machine, work);
    machine.out(0x21, 0x00);
    pcsim::HandlerWatch& device = machine.watchVector(kDeviceVector);
    machine.traceInstructions(true);
    machine.raiseIrq(kDeviceIrq);
    machine.idle(5000);
    if (device.calls.empty()) {
        throw std::runtime_error("the device's interrupt on the XT was not taken");
    }
    return Measured(machine, device.calls[0], segment);
}

// The first tick after the masks were set, or the second (the first may
// carry a change over).
Sequence TimerTick(uint8_t masks, bool measureFirst)
{
    constexpr uint64_t kTick = 20000;
    pcsim::Machine machine(Xt(kTick));
    const uint16_t segment = InstallOnXt(machine, pcsim::RoutineScript());
    machine.out(0x21, masks);
    pcsim::HandlerWatch& timer = machine.watchVector(0x08);
    machine.traceInstructions(true);
    return Measured(machine, ReturnedCall(machine, timer, measureFirst ? 1 : 2, kTick / 4), segment);
}

}  // namespace

OneControllerPaths MeasureOneControllerPaths()
{
    return {DeviceInterrupt(pcsim::RoutineScript()), DeviceInterrupt(pcsim::RoutineScript().maskLine(6)),
            TimerTick(0x00, false), TimerTick(kSoftwareBit, true)};
}

}  // namespace velotar::bench

#include "machine_view.h"

#include <iomanip>

namespace velotar::test {

pcsim::MachineConfig WithoutTimer()
{
    pcsim::MachineConfig config;
    config.timerPeriod = 0;
    return config;
}

pcsim::MachineConfig WithTimer(uint64_t period)
{
    pcsim::MachineConfig config;
    config.timerPeriod = period;
    return config;
}

void SetMasks(pcsim::Machine& machine, uint16_t maskWord)
{
    machine.picDevice().write(0x21, uint8_t(maskWord));
    machine.picDevice().write(0xA1, uint8_t(maskWord >> 8));
}

uint16_t Masks(const pcsim::Machine& machine)
{
    return machine.pic().maskWord();
}

std::vector<pcsim::PortAccess> AccessesFrom(const pcsim::Machine& machine, uint16_t segment, uint64_t since)
{
    std::vector<pcsim::PortAccess> found;
    for (const pcsim::PortAccess& access : machine.portLog().all()) {
        if (access.at.segment == segment && access.instruction >= since) {
            found.push_back(access);
        }
    }
    return found;
}

void PrintTo(const PortWrite& write, std::ostream* out)
{
    *out << std::hex << std::uppercase << std::setfill('0') << "OUT " << std::setw(2) << write.port << "h, "
         << std::setw(2) << unsigned(write.value) << "h" << std::dec;
}

std::vector<PortWrite> WritesIn(const std::vector<pcsim::PortAccess>& accesses)
{
    std::vector<PortWrite> writes;
    for (const pcsim::PortAccess& access : accesses) {
        if (access.isOut) {
            writes.push_back({access.port, uint8_t(access.value)});
        }
    }
    return writes;
}

std::vector<uint16_t> ReadsIn(const std::vector<pcsim::PortAccess>& accesses)
{
    std::vector<uint16_t> reads;
    for (const pcsim::PortAccess& access : accesses) {
        if (!access.isOut) {
            reads.push_back(access.port);
        }
    }
    return reads;
}

}  // namespace velotar::test

// Filters over the port log.
#include "pcsim/port_log.h"

namespace pcsim {

std::vector<PortAccess> PortLog::forRange(uint16_t first, uint16_t last) const {
    std::vector<PortAccess> out;
    for (const auto& a : entries_)
        if (a.port >= first && a.port <= last) out.push_back(a);
    return out;
}

std::vector<PortAccess> PortLog::writesTo(uint16_t port) const {
    std::vector<PortAccess> out;
    for (const auto& a : entries_)
        if (a.port == port && a.isOut) out.push_back(a);
    return out;
}

std::vector<PortAccess> PortLog::readsFrom(uint16_t port) const {
    std::vector<PortAccess> out;
    for (const auto& a : entries_)
        if (a.port == port && !a.isOut) out.push_back(a);
    return out;
}

std::vector<PortAccess> PortLog::since(uint64_t instruction) const {
    std::vector<PortAccess> out;
    for (const auto& a : entries_)
        if (a.instruction >= instruction) out.push_back(a);
    return out;
}

}  // namespace pcsim

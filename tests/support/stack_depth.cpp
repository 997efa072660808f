#include "support/stack_depth.h"

#include <vector>

namespace velotar::test {

namespace {

constexpr std::uint8_t kUnused = 0xA5;

}  // namespace

StackArea StackOf(const VelotarMap& map)
{
    return StackArea{static_cast<std::uint16_t>(map.At("__stack_bottom")),
                     static_cast<std::uint16_t>(map.At("__stack_top"))};
}

StackUse MeasureStackUse(pcsim::Machine& machine, VelotarStart start, const VelotarMap& map)
{
    const StackArea area = StackOf(map);
    start.atEntry = [area](pcsim::Machine& m, std::uint16_t psp) {
        m.writeBytes(pcsim::FarPtr{ImageSegment(psp), area.bottom}, std::vector<std::uint8_t>(area.bytes(), kUnused));
    };
    StackUse use;
    use.area = area;
    use.outcome = StartVelotar(machine, start);
    const std::vector<std::uint8_t> stack =
        machine.readBytes(pcsim::FarPtr{ImageSegment(use.outcome.result.psp), area.bottom}, area.bytes());
    std::size_t lowest = 0;
    while (lowest < stack.size() && stack[lowest] == kUnused) {
        ++lowest;
    }
    use.depth = static_cast<std::uint16_t>(stack.size() - lowest);
    return use;
}

}  // namespace velotar::test

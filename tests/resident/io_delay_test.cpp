// The controller port discipline of the resident handlers, as executed: each
// group of controller accesses (the two mask reads, the two mask writes, the
// end-of-interrupt commands) opens with an IoDelay, and every access is
// followed by one. An IoDelay is the short jump to the next instruction,
// EB 00.
#include <gtest/gtest.h>

#include "machine_view.h"
#include "installed_copy.h"

namespace velotar::test {
namespace {

using pcsim::Machine;
using pcsim::RoutineScript;

constexpr uint8_t kShortJump[] = {0xEB, 0x00};

// One group: the ports accessed back to back, in order.
using Group = std::vector<uint16_t>;

struct DelayCase {
    const char* name;
    int hardware;
    int software;
    int raised;  // the line the test raises: the device's, or 0 for a tick
    uint16_t masks;
    RoutineScript routine;      // on the software line's vector, besides its EOI
    bool busy;                  // RedirectHandler marked busy before the interrupt
    std::vector<Group> groups;  // the copy's accesses, group by group
};

// The length of the IN/OUT instruction at `at`: the immediate-port forms
// have two bytes, the DX forms one.
unsigned PortInstructionLength(const Machine& machine, pcsim::FarPtr at)
{
    const uint8_t opcode = machine.readByte(at);
    return (opcode == 0xE4 || opcode == 0xE6) ? 2u : 1u;
}

bool ShortJumpAt(const Machine& machine, pcsim::FarPtr at)
{
    return machine.readBytes(at, 2) == std::vector<uint8_t>(std::begin(kShortJump), std::end(kShortJump));
}

class IoDelays : public testing::TestWithParam<DelayCase> {};

TEST_P(IoDelays, OpenEveryGroupOfControllerAccessesAndFollowEveryAccess)
{
    const DelayCase& c = GetParam();
    Machine machine(WithoutTimer());
    RoutineScript script = c.routine;
    script.eoiFor(c.software);
    machine.installRoutine(pcsim::vectorOfIrq(c.software), script);
    InstalledCopy copy(machine, {.hardwareIrq = c.hardware, .softwareIrq = c.software});
    SetMasks(machine, c.masks);
    if (c.busy) {
        // Busy further down the stack, which no command line makes: the
        // byte set directly in the installed copy.
        copy.SetByte(BusyOffset(kHardwareRecord), 0xFF);
    }
    machine.portLog().clear();
    machine.raiseIrq(c.raised);
    machine.idle(5000);

    const std::vector<pcsim::PortAccess> accesses = AccessesFrom(machine, copy.Segment());
    std::vector<uint16_t> ports;
    for (const pcsim::PortAccess& a : accesses)
        ports.push_back(a.port);
    std::vector<uint16_t> expected;
    for (const Group& g : c.groups)
        expected.insert(expected.end(), g.begin(), g.end());
    ASSERT_EQ(ports, expected);

    size_t index = 0;
    for (const Group& g : c.groups) {
        for (size_t i = 0; i < g.size(); ++i, ++index) {
            const pcsim::PortAccess& a = accesses[index];
            SCOPED_TRACE(testing::Message()
                         << (a.isOut ? "OUT " : "IN ") << std::hex << a.port << "h at " << pcsim::toString(a.at));
            const pcsim::FarPtr next{a.at.segment, uint16_t(a.at.offset + PortInstructionLength(machine, a.at))};
            EXPECT_TRUE(ShortJumpAt(machine, next)) << "no IoDelay after the access";
            if (i == 0) {
                EXPECT_TRUE(ShortJumpAt(machine, {a.at.segment, uint16_t(a.at.offset - 2)}))
                    << "no IoDelay before the group's first access";
            }
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, IoDelays,
    testing::Values(
        // Snapshot, second read, mask write, EOI to both controllers.
        DelayCase{"RedirectMasksChangedAcrossControllers", 10, 5, 10, 0x0000, RoutineScript().maskLine(7), false,
                  {{0xA1, 0x21}, {0xA1, 0x21}, {0x21, 0xA1}, {0xA0, 0x20}}},
        DelayCase{"RedirectMasksUnchanged", 3, 4, 3, 0x0000, RoutineScript(), false, {{0xA1, 0x21}, {0xA1, 0x21}}},
        // The dropped interrupt, ended on its own controller.
        DelayCase{"BusyPrimaryLine", 3, 4, 3, 0x0000, RoutineScript(), true, {{0x20}}},
        DelayCase{"BusySecondaryLine", 10, 5, 10, 0x0000, RoutineScript(), true, {{0xA0, 0x20}}},
        // The tick: primary first, and the write when the bits disagree.
        DelayCase{"FollowerBitsAgree", 10, 5, 0, 0x0000, RoutineScript(), false, {{0x21, 0xA1}}},
        DelayCase{"FollowerBitsDiffer", 10, 5, 0, 0x0020, RoutineScript(), false, {{0x21, 0xA1}, {0x21, 0xA1}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace velotar::test

// Prints the instructions one installation of VELOTAR.EXE takes in pcsim
// (from load to staying resident, the timer off) on an 8086, a 286 and a
// 386, for a one-controller pair (on the XT board) and two-controller pairs
// (on the AT's), and the size of the executable, of its transient code and
// of its read-only data and data.
#include <cstdio>
#include <filesystem>

#include "pcsim/machine.h"
#include "support/velotar_map.h"

namespace {

struct Pair {
    const char* tail;
    std::uint8_t model;
    pcsim::Board board;
};

std::uint64_t Installation(pcsim::CpuKind cpu, const Pair& pair)
{
    pcsim::MachineConfig config;
    config.board = pair.board;
    config.cpu = cpu;
    config.systemConfig.model = pair.model;
    config.timerPeriod = 0;
    pcsim::Machine machine(config);
    const pcsim::RunResult r = machine.run(VELOTAR_EXE, pair.tail);
    if (r.ending != pcsim::Ending::KeepResident) {
        std::printf("VELOTAR %s did not install: %s\n", pair.tail, r.describe().c_str());
        return 0;
    }
    return r.instructions;
}

std::uint32_t SectionBytes(const velotar::test::VelotarMap& map, const char* section)
{
    std::uint32_t bytes = 0;
    for (const auto& s : map.InputSections(section))
        bytes += s.size;
    return bytes;
}

}  // namespace

int main()
{
    const Pair pairs[] = {{"/I5 /I4", 0xFC, pcsim::Board::At},
                          {"/I10 /I5", 0xFC, pcsim::Board::At},
                          {"/I3 /I4", 0xFE, pcsim::Board::Xt}};
    const struct {
        const char* name;
        pcsim::CpuKind cpu;
    } kinds[] = {{"8086", pcsim::CpuKind::i8086}, {"286", pcsim::CpuKind::i286}, {"386", pcsim::CpuKind::i386}};
    std::printf("installation, instructions (timer off):\n");
    for (const auto& pair : pairs) {
        std::printf("  VELOTAR %-9s model %02Xh:", pair.tail, pair.model);
        for (const auto& kind : kinds) {
            std::printf("  %s %llu", kind.name, static_cast<unsigned long long>(Installation(kind.cpu, pair)));
        }
        std::printf("\n");
    }
    const velotar::test::VelotarMap map(VELOTAR_MAP);
    std::printf("VELOTAR.EXE: %llu bytes; transient code %u bytes, read-only data %u, data %u, .bss %u\n",
                static_cast<unsigned long long>(std::filesystem::file_size(VELOTAR_EXE)), SectionBytes(map, ".text"),
                SectionBytes(map, ".rodata"), SectionBytes(map, ".data"), SectionBytes(map, ".bss"));
    return 0;
}

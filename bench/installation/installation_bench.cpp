// Prints the instructions one installation of VELOTAR.EXE takes in pcsim
// (from load to staying resident, the timer off) on an 8086, a 286 and a
// 386, for a one-controller pair (on the XT board) and two-controller pairs
// (on the AT's), the size of the executable, of its transient code and of
// its read-only data and data, and the memory DOS must give a start.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pcsim/machine.h"
#include "harness/velotar_map.h"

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

// From the MZ header: the PSP, the load image and the minimum allocation
// behind it, in paragraphs.
std::uint32_t StartParagraphs()
{
    std::ifstream in(VELOTAR_EXE, std::ios::binary);
    unsigned char header[12] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto word = [&header](int at) { return std::uint32_t(header[at] | header[at + 1] << 8); };
    const std::uint32_t lastPage = word(2), pages = word(4), headerParagraphs = word(8), minimum = word(10);
    const std::uint32_t imageBytes = pages * 512 - (lastPage == 0 ? 0 : 512 - lastPage) - headerParagraphs * 16;
    return 0x10 + (imageBytes + 15) / 16 + minimum;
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
    const std::uint32_t start = StartParagraphs();
    std::printf("memory to start: %u paragraphs, %u bytes (PSP, image, .bss and stack; 12 KB is 768 paragraphs)\n",
                start, start * 16);
    return 0;
}

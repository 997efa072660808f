// Every instruction of the transient code of VELOTAR.EXE and VELOCTL.EXE is
// an 8086 instruction: each input section of .text, as the program's linker
// map places it, disassembled on its own (so that no padding can shift the
// decoding) by NASM's ndisasm.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

#include "harness/build_outputs.h"
#include "harness/velotar_image.h"
#include "harness/velotar_map.h"

namespace {

struct Decoded {
    std::uint32_t address;
    std::string bytes;  // hexadecimal, as ndisasm prints them
    std::string text;
};

std::vector<Decoded> Disassemble(const std::vector<std::uint8_t>& code, std::uint32_t origin)
{
    const auto path = std::filesystem::temp_directory_path() / ("velotar_scan_" + std::to_string(getpid()));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(code.data()), static_cast<std::streamsize>(code.size()));
    const std::string command = std::string(NDISASM) + " -b 16 -o " + std::to_string(origin) + " " + path.string();
    std::string listing;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            listing.append(buffer.data(), n);
        pclose(pipe);
    }
    std::filesystem::remove(path);
    std::vector<Decoded> decoded;
    static const std::regex line(R"(^([0-9A-F]{8})\s+([0-9A-F]+)\s+(.*)$)");
    std::istringstream in(listing);
    std::string text;
    while (std::getline(in, text)) {
        std::smatch match;
        if (std::regex_match(text, match, line)) {
            decoded.push_back(
                {static_cast<std::uint32_t>(std::stoul(match[1].str(), nullptr, 16)), match[2].str(), match[3].str()});
        } else if (!decoded.empty() && text.find_first_not_of(' ') != std::string::npos) {
            decoded.back().bytes += text.substr(text.find_first_not_of(" -"));  // a long instruction's continuation
        }
    }
    return decoded;
}

// Why the instruction is not the 8086's, or empty.
std::string Newer(const Decoded& d)
{
    std::vector<unsigned> b;
    for (size_t i = 0; i + 1 < d.bytes.size(); i += 2)
        b.push_back(std::stoul(d.bytes.substr(i, 2), nullptr, 16));
    static const std::set<unsigned> kOldPrefixes{0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3};
    size_t at = 0;
    while (at < b.size() && kOldPrefixes.count(b[at]))
        ++at;
    if (at >= b.size())
        return "a prefix without an instruction";
    const unsigned op = b[at];
    if (op == 0x0F)
        return "a 0Fh opcode";
    if (op >= 0x60 && op <= 0x6F)
        return "an opcode from 60h to 6Fh (186/286 forms, FS, GS, 66h, 67h)";
    if (op == 0xC0 || op == 0xC1)
        return "a shift by an immediate count";
    if (op == 0xC8 || op == 0xC9)
        return "ENTER or LEAVE";
    if (op == 0xF1)
        return "opcode F1h";
    if ((op == 0x8C || op == 0x8E) && at + 1 < b.size() && ((b[at + 1] >> 3) & 7) >= 4)
        return "FS or GS";
    static const std::regex kNewerText(
        R"(\b(e[abcd]x|e[sd]i|e[bs]p|fs|gs|pusha|popa|bound|enter|leave|movzx|movsx)\b|^db )");
    if (std::regex_search(d.text, kNewerText))
        return "what ndisasm names newer, or no instruction";
    return {};
}

struct Program {
    const char* name;
    std::filesystem::path exe;
    std::string map;
};

class InstructionScan : public ::testing::TestWithParam<Program> {};

TEST_P(InstructionScan, TheTransientCodeIsAll8086)
{
    const velotar::test::VelotarMap map(GetParam().map);
    const velotar::test::VelotarImage exe(GetParam().exe.string());
    const std::vector<std::uint8_t> image = exe.Image();
    const std::vector<velotar::test::MapSection> sections = map.InputSections(".text");
    ASSERT_GT(sections.size(), 10u) << "the map shows no code";

    size_t instructions = 0;
    bool translatedCode = false;
    for (const auto& section : sections) {
        if (section.size == 0)
            continue;
        ASSERT_LE(section.address + section.size, image.size()) << section.name;
        translatedCode |= section.object.find(".cpp.o") != std::string::npos;
        const std::vector<std::uint8_t> code(image.begin() + section.address,
                                             image.begin() + section.address + section.size);
        for (const Decoded& d : Disassemble(code, section.address)) {
            ++instructions;
            const std::string why = Newer(d);
            EXPECT_EQ(why, "") << section.name << " (" << section.object << ") at " << std::hex << d.address << ": "
                               << d.bytes << " " << d.text;
        }
    }
    EXPECT_TRUE(translatedCode) << "no section of the transient C++ was scanned";
    EXPECT_GT(instructions, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Programs, InstructionScan,
                         ::testing::Values(Program{"Velotar", velotar::test::VelotarExe(), VELOTAR_MAP},
                                           Program{"Veloctl", velotar::test::VeloctlExe(), VELOCTL_MAP}),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// The scan itself: it finds what it is there to find.
TEST(InstructionScanRule, NamesEachNewerForm)
{
    const std::vector<std::pair<std::vector<std::uint8_t>, bool>> cases{
        {{0x60}, true},                    // pusha
        {{0x66, 0x40}, true},              // inc eax
        {{0x0F, 0xB6, 0xC3}, true},        // movzx ax, bl
        {{0xC1, 0xE0, 0x03}, true},        // shl ax, 3
        {{0x26, 0x64, 0x8B, 0x07}, true},  // es fs mov ax, [bx]
        {{0x8C, 0xE0}, true},              // mov ax, fs
        {{0xC9}, true},                    // leave
        {{0xD1, 0xE0}, false},             // shl ax, 1
        {{0xF3, 0xA4}, false},             // rep movsb
        {{0x26, 0x8B, 0x07}, false},       // mov ax, [es:bx]
    };
    for (const auto& [bytes, newer] : cases) {
        const auto decoded = Disassemble(bytes, 0);
        ASSERT_FALSE(decoded.empty());
        EXPECT_EQ(!Newer(decoded.front()).empty(), newer) << decoded.front().bytes << " " << decoded.front().text;
    }
}

}  // namespace

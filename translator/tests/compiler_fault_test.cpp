// clang 14's MSP430 faults, compiled with the route's own compiler and
// flags: what the translator makes of each today. A compiler that no longer
// shows a fault, or shows it differently, fails here and is noticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assembly_reader.h"
#include "translation.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The MSP430 assembly of `source` (relative to the source tree) at `level`,
// compiled as differential.conf says the product's build does.
std::string Msp430Assembly(const std::string& source, const std::string& level)
{
    std::ifstream conf(DIFFERENTIAL_CONF);
    std::string line, command, sourceDir;
    while (std::getline(conf, line)) {
        const size_t eq = line.find('=');
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "clang") command = "'" + value + "'" + command;
        if (key == "clang_flag") command += " '" + (value.rfind("-O", 0) == 0 ? level : value) + "'";
        if (key == "source_dir") sourceDir = value;
    }
    const fs::path out = fs::temp_directory_path() / ("compiler_fault_" + std::to_string(getpid()) + ".s");
    command += " -S -o '" + out.string() + "' '" + sourceDir + "/" + source + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string text = ReadText(out);
    fs::remove(out);
    return text;
}

// Translates, or gives the refusal.
std::string Refusal(const std::string& assembly)
{
    try {
        translator::Translate(assembly);
    } catch (const translator::TranslationError& e) {
        return e.what();
    }
    return {};
}

TEST(CompilerFault, SelectBetweenBytesLeavesTheJumpPathUnmasked)
{
    const std::string s = Msp430Assembly("translator/tests/faults/select_between_bytes.cpp", "-Os");
    // The select: ADD.B on one path only, nothing that clears bits 8-15 after the join.
    EXPECT_NE(s.find("\tadd.b\t#-32, r12\n.LBB0_2:\n\tclr\tr13\n\tret"), std::string::npos) << s;
    EXPECT_NE(Refusal(s).find("select between bytes"), std::string::npos) << Refusal(s);
}

TEST(CompilerFault, ByteShiftByZeroSkipsTheMaskingLoop)
{
    const std::string s = Msp430Assembly("translator/tests/faults/byte_shift.cpp", "-Os");
    // A byte shift loop that a count of 0 jumps past (ADD.B rX, rX, the only mask).
    EXPECT_NE(s.find("\tjeq\t.LBB0_2\n.LBB0_1:"), std::string::npos) << s;
    EXPECT_NE(Refusal(s).find("byte shifted by a variable count"), std::string::npos) << Refusal(s);
}

TEST(CompilerFault, BitTestAsAValueReadsTheCarryOfTst)
{
    const std::string s = Msp430Assembly("translator/tests/faults/bit_test_value.cpp", "-Os");
    // The carry after TST.B copied out of the status word as the answer.
    EXPECT_NE(s.find("\tand\tr13, r12\n\ttst.b\tr12\n\tmov\tr2, r13\n\tand\t#1, r13\n"), std::string::npos)
        << s;
    EXPECT_NE(Refusal(s).find("the carry is read after TST"), std::string::npos) << Refusal(s);
}

// The product's own byte shift, `1u << (irq & 7)`, is a 16-bit shift: no
// byte loop for a count of 0 to skip. It translates at -Os and at -O0, where
// BIT leaves the carry for the status word to take.
TEST(CompilerFault, DeviceLineMaskTranslatesAtEveryLevel)
{
    for (const char* level : {"-Os", "-O1", "-O0"}) {
        const std::string s = Msp430Assembly("control/device_line_mask.cpp", level);
        EXPECT_EQ(Refusal(s), "") << level;
    }
}

}  // namespace

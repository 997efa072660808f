// msp430_to_nasm: turns the MSP430 assembly of `clang++ --target=msp430 -S`
// into NASM source for the 8086.
//
//   msp430_to_nasm IN.s OUT.asm      translate one file
//   msp430_to_nasm --registers OUT   write the register homes as a NASM include
#include <fstream>
#include <iostream>
#include <sstream>

#include "assembly_reader.h"
#include "register_map.h"
#include "translation.h"

namespace {

int Usage()
{
    std::cerr << "usage: msp430_to_nasm IN.s OUT.asm | --registers OUT.inc\n";
    return 64;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return Usage();
    const std::string first = argv[1];
    const std::string output = argv[2];
    if (first == "--registers") {
        return WriteFile(output, translator::RegistersInclude()) ? 0 : 74;
    }
    std::ifstream in(first, std::ios::binary);
    if (!in) {
        std::cerr << "msp430_to_nasm: cannot read " << first << "\n";
        return 66;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        if (!WriteFile(output, translator::Translate(text.str()))) {
            std::cerr << "msp430_to_nasm: cannot write " << output << "\n";
            return 74;
        }
    } catch (const translator::TranslationError& e) {
        std::cerr << first << ":" << e.what() << "\n";
        return 65;
    } catch (const std::exception& e) {
        std::cerr << first << ": " << e.what() << "\n";
        return 65;
    }
    return 0;
}

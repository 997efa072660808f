// One MSP430 assembly file in, one NASM source under `cpu 8086` out.
#pragma once

#include <string>

namespace translator {

// Throws TranslationError for anything it cannot translate faithfully.
std::string Translate(const std::string& msp430Assembly);

}  // namespace translator

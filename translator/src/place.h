// Typed operands: an MSP430 operand classified once by where the 8086 finds
// it, with its NASM text at hand in both sizes.
#pragma once

#include <set>
#include <string>

#include "refusal.h"
#include "register_map.h"
#include "statement.h"

namespace translator {

struct Place {
    enum class Kind {
        Register,   // r1, r8-r10, r12, r13: an 8086 register (SP, BP, DI, SI, DX, CX)
        File,       // r4-r7, r11, r14, r15: a word of the register file
        Memory,     // &expr, expr, expr(rN), @rN
        Number,     // #n
        Zero,       // r3 read: the constant generator's 0
        Address,    // #symbol: a relocated word, with no byte and no complement
        Pop,        // @r1+
        Increment,  // @rN+ for any other N: a load, then a step of the register
        Status,     // r2 read: built from FLAGS
        Counter,    // r0
        Scratch,    // AX or BX, holding a value the translation loaded
    };
    Kind kind = Kind::Register;
    Operand::Mode mode = Operand::Mode::Register;  // the MSP430 addressing mode it was written in
    int reg = -1;                                  // the MSP430 register: Register, File, Increment, Status, Counter
    const RegisterHome* home = nullptr;            // Register, File, Increment
    long number = 0;                               // Number
    std::string written;                           // the operand's expression as clang wrote it
    std::string expression;                        // its NASM spelling: Number, Address, Memory (the address inside)
    std::string address;                           // Memory and File: "[bx+(4)]", "[msp_r4]"
    std::string setup;                             // Memory: "mov bx, ..." when its base register cannot address
    const char* scratch = nullptr;                 // Scratch: "ax" or "bx"

    bool InMemory() const { return kind == Kind::Memory || kind == Kind::File; }
    // Held in an 8086 register: r1, r8-r10, r12, r13 or a scratch register.
    bool InRegister() const { return kind == Kind::Register || kind == Kind::Scratch; }
    // An 8086 register without a byte half: SI, DI, BP, SP.
    bool WithoutByteHalf() const { return kind == Kind::Register && home->low == nullptr; }
    bool IsNumber(long n) const { return kind == Kind::Number && number == n; }
    // Only a value: a number, an address, r3, r2 read, @r1+ or @rN+.
    bool ValueOnly() const
    {
        return kind == Kind::Number || kind == Kind::Address || kind == Kind::Zero || kind == Kind::Status ||
               kind == Kind::Pop || kind == Kind::Increment;
    }

    // The NASM operand: "dx", "word [msp_r4]", "65535", "($sym)"; "dl",
    // "byte [bx]", "255", and "" where there is no byte form.
    std::string Word() const;
    std::string Byte() const;
    std::string Sized(bool byte) const { return byte ? Byte() : Word(); }
    // An MSP430 register's bits 8-15 at its home ("dh", "byte [msp_r4+1]"); "" for none.
    std::string High() const;
};

// The operand classified; a base register that cannot address memory (r0,
// r2, r3) is refused. Symbols it names are added to `used`.
Expected<Place> Classify(const Operand& o, int line, std::set<std::string>& used);

// AX or BX as a place.
Place ScratchPlace(const char* reg);

// A number's NASM text in a word or a byte, or its complement.
std::string NumberText(long number, bool byte, bool complement = false);

}  // namespace translator

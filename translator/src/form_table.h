// The instruction forms: every MSP430 mnemonic the translator takes (after
// the emulated ones are expanded), and for the arithmetic ones and the
// conditional jumps a table row that says what the 8086 does for them.
#pragma once

#include <string>

#include "flag_state.h"

namespace translator {

// clang-format off
enum class Op {
    // Special cases, each written by its own routine.
    Mov, Push, Call, Nop, Jump, Swpb, Sxt,
    // Two operands, written from the form table.
    Add, Addc, Sub, Subc, Cmp, Bit, And, Xor, Bis, Bic,
    // One operand, written from the form table.
    Rra, Rrc,
};
// clang-format on

struct Mnemonic {
    const char* msp430;
    Op op;
    int operands;  // how many it takes; a jump's label is checked by the jump
};

// The mnemonic's entry, or nullptr for one with no 8086 translation. Every
// "j..." is a jump.
const Mnemonic* FindMnemonic(const std::string& msp430);

// An arithmetic form: what the 8086 does for it in general. Its routine
// (arithmetic_forms.cpp) takes shorter equivalents where they hold: TEST
// for CMP #0 with a register, INC or DEC for ADD or SUB of 1 or 2 to a
// register where the carry is not read, SHL or RCL for ADD or ADDC of a
// register-file word to itself. The notation:
//
//   x86     the 8086 instruction: %d the destination and %s the source, a
//           word or a byte as the MSP430 instruction is; %~s the source's
//           complement. A leading '=' marks an instruction that only reads
//           its destination (CMP, BIT), so that a byte form leaves a
//           register's bits 8-15 alone.
//   flags   "reads>leaves". Reads: c  CF must stand for C, b  CF must stand
//           for not C (a CMC turns it; an unknown carry is refused).
//           Leaves: C  CF stands for C, B  CF stands for not C, Z  ZF
//           stands for not C (CF clear), V  OF stands for V; without C or B the carry is unknown, without V
//           the overflow bit. "-": the MSP430 instruction sets no flags,
//           and the 8086's stay as they were (PUSHF and POPF around it
//           where a later instruction reads them).
struct Form {
    Op op;
    const char* x86;
    const char* flags;
};

// The row of an arithmetic Op (Add to Rrc).
const Form& FormOf(Op op);

// What an arithmetic form's notation says.
struct FormTraits {
    bool writes;      // the destination changes
    bool complement;  // the source is complemented first
    bool setsFlags;
    Carry reads;  // Unknown: reads no carry
    Carry leaves;
    bool leavesOverflow;
};

FormTraits TraitsOf(const Form& form);

// The conditional jumps: the 8086 condition, and what it needs known.
enum class Needs { Nothing, Overflow, CarrySet, CarryClear };

struct Condition {
    const char* msp430;
    const char* x86;  // "jc" stands for "jump where C is 1", turned by how CF stands
    Needs needs;
};

const Condition* FindCondition(const std::string& msp430);

}  // namespace translator

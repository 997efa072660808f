// Published real-mode clock counts of the instruction forms the resident
// handlers use, for four processor classes. The figures themselves, and
// where they come from, are in clock_table.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velotar::bench {

enum class Processor {
    i8088,
    i286,
    i386,
    i486
};
inline constexpr std::array kProcessors = {Processor::i8088, Processor::i286, Processor::i386, Processor::i486};

struct ProcessorClass {
    const char* name;
    double megahertz;
    // Microseconds every port access adds on the ISA bus, beyond the
    // processor's own clocks for IN or OUT.
    double busMicrosecondsPerAccess;
};
const ProcessorClass& ClassOf(Processor p);

// The instruction forms, as the tables list them.
enum class Form {
    SegmentPrefix,
    Pushf,
    Popf,
    PushReg,
    PopReg,
    AluRegReg,
    AluRegMem,
    AluMemReg,
    AluRegImm,
    AluMemImm,  // ADD OR ADC SBB AND SUB XOR
    CmpRegReg,
    CmpRegMem,
    CmpMemReg,
    CmpRegImm,
    CmpMemImm,  // the accumulator forms count as "reg"
    TestRegReg,
    TestRegMem,
    TestRegImm,
    TestMemImm,
    IncDecReg8,
    IncDecReg16,
    IncDecMem,
    MovRegReg,
    MovRegMem,
    MovMemReg,
    MovAccMem,
    MovMemAcc,
    MovRegImm,
    MovMemImm,
    XchgRegReg,
    XchgAccReg,
    Nop,
    InImm,
    OutImm,
    InDx,
    OutDx,
    IntImm,
    Iret,
    JccTaken,
    JccNotTaken,
    JmpNear,
    JmpFarMem,
    CallNear,
    RetNear,
    CallFarMem,
    Cli,
    Sti,
};

// What a figure adds to its base: nothing, the 8086 family's effective
// address time (8088 column), or m, the size of the next instruction
// (80286 and 80386 columns, after a transfer of control).
enum class Adds : uint8_t {
    Nothing,
    EffectiveAddress,
    NextInstruction
};

struct Clocks {
    uint16_t base = 0;
    Adds adds = Adds::Nothing;
};

struct TableRow {
    Form form;
    const char* text;
    Clocks i8088Byte;  // the 8088 with a byte operand (or none)
    Clocks i8088Word;  // the 8088 with a word operand: 4 more per word its 8-bit bus moves
    Clocks i286;
    Clocks i386;
    Clocks i486;
};

std::span<const TableRow> ClockTable();
const TableRow& RowOf(Form form);
Clocks ClocksOf(Form form, Processor p, bool wordOperand);

// The 8086 family's effective address time for a ModRM memory operand
// (mod 00-10), without the segment override, which is its own form.
uint8_t EffectiveAddressClocks(uint8_t mod, uint8_t rm);

}  // namespace velotar::bench

// The clock table: real-mode clocks per instruction form, as Intel
// published them.
//
// Sources (real-address mode figures throughout):
//   8088   Intel, The 8086 Family User's Manual (1979, 9800722), the
//          instruction set reference and its rule for the 8088: four clocks
//          more for every 16-bit word the 8-bit bus transfers. The columns
//          below are the 8088's own figures with that rule applied: a byte
//          operand (IN AL, OUT AL, CMP byte) moves no word, a word operand
//          one per access, PUSH/POP one, INT five (71 = 51 + 20), IRET
//          three (44 = 32 + 12), a far call through memory four.
//   80286  Intel, 80286 Programmer's Reference Manual (1987), appendix B.
//   80386  Intel, 80386 Programmer's Reference Manual (1986), chapter 17.
//   80486  Intel, i486 Microprocessor Programmer's Reference Manual (1990),
//          chapter 26 (cache hits assumed).
//
// Conventions of the tables, kept as they are:
//   - "+EA" (8088): the effective address time of a memory operand,
//     EffectiveAddressClocks() below; a segment override adds 2 (the
//     SegmentPrefix row). The 80286 and 80386 count the prefix in m (below)
//     and take nothing for it; the 80486 takes 1 clock per prefix.
//   - "+m" (80286, 80386): a transfer of control refills the prefetch queue;
//     m is the size of the next instruction executed: its bytes on the
//     80286; on the 80386 its components (each prefix and opcode byte, the
//     ModRM byte, the whole displacement, the whole immediate).
//   - Jcc: the first figure when the jump is taken, the second when not.
//   - JMP m16:16 on the 80386 is printed as 43+m in the real-mode column
//     (and pm=31+m); kept as printed.
//
// The tables count execution only. The time to fetch instruction bytes is
// not added: each instruction is taken to be in the prefetch queue when it
// starts (the "+m" refill after a transfer excepted). That holds well on the
// 80286 and later; the 8088 fetches at 4 clocks per byte over its 8-bit bus,
// so its figures are a lower bound.
#include "clock_table.h"

#include <stdexcept>

namespace velotar::bench {

namespace {

constexpr Clocks C(uint16_t n)
{
    return {n, Adds::Nothing};
}
constexpr Clocks Ea(uint16_t n)
{
    return {n, Adds::EffectiveAddress};
}
constexpr Clocks M(uint16_t n)
{
    return {n, Adds::NextInstruction};
}

constexpr TableRow kTable[] = {
    //  form                  text                  8088 b   8088 w   80286   80386   80486
    {Form::SegmentPrefix, "CS:/DS:/ES:/SS:", C(2), C(2), C(0), C(0), C(1)},
    {Form::Pushf, "PUSHF", C(14), C(14), C(3), C(4), C(4)},
    {Form::Popf, "POPF", C(12), C(12), C(5), C(5), C(9)},
    {Form::PushReg, "PUSH r16", C(15), C(15), C(3), C(2), C(1)},
    {Form::PopReg, "POP r16", C(12), C(12), C(5), C(4), C(1)},
    {Form::AluRegReg, "ALU r,r", C(3), C(3), C(2), C(2), C(1)},
    {Form::AluRegMem, "ALU r,m", Ea(9), Ea(13), C(7), C(6), C(2)},
    {Form::AluMemReg, "ALU m,r", Ea(16), Ea(24), C(7), C(7), C(3)},
    {Form::AluRegImm, "ALU r,imm", C(4), C(4), C(3), C(2), C(1)},
    {Form::AluMemImm, "ALU m,imm", Ea(17), Ea(25), C(7), C(7), C(3)},
    {Form::CmpRegReg, "CMP r,r", C(3), C(3), C(2), C(2), C(1)},
    {Form::CmpRegMem, "CMP r,m", Ea(9), Ea(13), C(6), C(6), C(2)},
    {Form::CmpMemReg, "CMP m,r", Ea(9), Ea(13), C(7), C(5), C(2)},
    {Form::CmpRegImm, "CMP r,imm", C(4), C(4), C(3), C(2), C(1)},
    {Form::CmpMemImm, "CMP m,imm", Ea(10), Ea(14), C(6), C(5), C(2)},
    {Form::TestRegReg, "TEST r,r", C(3), C(3), C(2), C(2), C(1)},
    {Form::TestRegMem, "TEST r,m", Ea(9), Ea(13), C(6), C(5), C(2)},
    {Form::TestRegImm, "TEST r,imm", C(4), C(4), C(3), C(2), C(1)},
    {Form::TestMemImm, "TEST m,imm", Ea(11), Ea(15), C(6), C(5), C(2)},
    {Form::IncDecReg8, "INC/DEC r8", C(3), C(3), C(2), C(2), C(1)},
    {Form::IncDecReg16, "INC/DEC r16", C(2), C(2), C(2), C(2), C(1)},
    {Form::IncDecMem, "INC/DEC m", Ea(15), Ea(23), C(7), C(6), C(3)},
    {Form::MovRegReg, "MOV r,r", C(2), C(2), C(2), C(2), C(1)},
    {Form::MovRegMem, "MOV r,m", Ea(8), Ea(12), C(5), C(4), C(1)},
    {Form::MovMemReg, "MOV m,r", Ea(9), Ea(13), C(3), C(2), C(1)},
    {Form::MovAccMem, "MOV acc,[addr]", C(10), C(14), C(5), C(4), C(1)},
    {Form::MovMemAcc, "MOV [addr],acc", C(10), C(14), C(3), C(2), C(1)},
    {Form::MovRegImm, "MOV r,imm", C(4), C(4), C(2), C(2), C(1)},
    {Form::MovMemImm, "MOV m,imm", Ea(10), Ea(14), C(3), C(2), C(1)},
    {Form::XchgRegReg, "XCHG r,r", C(4), C(4), C(3), C(3), C(3)},
    {Form::XchgAccReg, "XCHG AX,r16", C(3), C(3), C(3), C(3), C(3)},
    {Form::Nop, "NOP", C(3), C(3), C(3), C(3), C(1)},
    {Form::InImm, "IN acc,imm8", C(10), C(14), C(5), C(12), C(14)},
    {Form::OutImm, "OUT imm8,acc", C(10), C(14), C(3), C(10), C(16)},
    {Form::InDx, "IN acc,DX", C(8), C(12), C(5), C(13), C(14)},
    {Form::OutDx, "OUT DX,acc", C(8), C(12), C(3), C(11), C(16)},
    {Form::IntImm, "INT imm8", C(71), C(71), M(23), C(37), C(26)},
    {Form::Iret, "IRET", C(44), C(44), M(17), C(22), C(15)},
    {Form::JccTaken, "Jcc, taken", C(16), C(16), M(7), M(7), C(3)},
    {Form::JccNotTaken, "Jcc, not taken", C(4), C(4), C(3), C(3), C(1)},
    {Form::JmpNear, "JMP rel8/rel16", C(15), C(15), M(7), M(7), C(3)},
    {Form::JmpFarMem, "JMP m16:16", Ea(32), Ea(32), M(15), M(43), C(13)},
    {Form::CallNear, "CALL rel16", C(23), C(23), M(7), M(7), C(3)},
    {Form::RetNear, "RET", C(20), C(20), M(11), M(10), C(5)},
    {Form::CallFarMem, "CALL m16:16", Ea(53), Ea(53), M(16), M(22), C(17)},
    {Form::Cli, "CLI", C(2), C(2), C(3), C(3), C(5)},
    {Form::Sti, "STI", C(2), C(2), C(2), C(3), C(5)},
};

// 8086 family effective address time by ModRM r/m, for mod 00 (no
// displacement; r/m 110 is a bare 16-bit address) and for mod 01/10.
//                                   [BX+SI] [BX+DI] [BP+SI] [BP+DI] [SI] [DI] [BP]/addr [BX]
constexpr uint8_t kEaNoDisplacement[8] = {7, 8, 8, 7, 5, 5, 6, 5};
constexpr uint8_t kEaDisplacement[8] = {11, 12, 12, 11, 9, 9, 9, 9};

}  // namespace

std::span<const TableRow> ClockTable()
{
    return kTable;
}

const TableRow& RowOf(Form form)
{
    for (const TableRow& row : kTable) {
        if (row.form == form)
            return row;
    }
    throw std::logic_error("the clock table has no row for this form");
}

Clocks ClocksOf(Form form, Processor p, bool wordOperand)
{
    const TableRow& row = RowOf(form);
    switch (p) {
    case Processor::i8088:
        return wordOperand ? row.i8088Word : row.i8088Byte;
    case Processor::i286:
        return row.i286;
    case Processor::i386:
        return row.i386;
    case Processor::i486:
        return row.i486;
    }
    return {};
}

uint8_t EffectiveAddressClocks(uint8_t mod, uint8_t rm)
{
    return mod == 0 ? kEaNoDisplacement[rm & 7] : kEaDisplacement[rm & 7];
}

const ProcessorClass& ClassOf(Processor p)
{
    // The 80286 and later run the ISA bus slower than the processor: about
    // 1 microsecond per I/O access. The 8088 at 4.77 MHz is the bus clock,
    // so its IN and OUT figures already hold the whole access.
    static constexpr ProcessorClass kClasses[] = {
        {"8088", 4.77, 0.0},
        {"80286", 12.0, 1.0},
        {"80386DX", 33.0, 1.0},
        {"80486DX2", 66.0, 1.0},
    };
    return kClasses[static_cast<int>(p)];
}

}  // namespace velotar::bench

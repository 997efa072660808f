// Translates one MSP430 instruction into 8086 instructions, keeping track of
// how the 8086's FLAGS stand for the MSP430's status bits: after SUB and CMP
// the 8086 carry is a borrow, the inverse of the MSP430's.
#pragma once

#include <set>
#include <string>

#include "flag_use.h"
#include "statement.h"
#include "x86_line.h"

namespace translator {

class InstructionWriter {
public:
    explicit InstructionWriter(std::set<std::string>& usedSymbols) : used_(usedSymbols) {}

    // `after`: what later instructions read of the flags this one leaves.
    X86Lines Write(const Statement& instruction, FlagUse after);

    // A label: other paths join here, so nothing is known of the flags.
    void Join()
    {
        carry_ = Carry::Unknown;
        overflow_ = false;
    }

private:
    // How the MSP430's C stands in FLAGS: as CF, as CF inverted, or (after
    // AND and BIT, which set C to not Z) as ZF inverted.
    enum class Carry { Direct, Inverted, NotZero, Unknown };

    struct Place;
    X86Lines WriteExpanded(const Statement& instruction, FlagUse after);
    Place Resolve(const Operand& o, bool byte, X86Lines& out, int line);
    Place Materialize(const Operand& o, bool byte, const char* scratch, X86Lines& out, int line);
    std::string Expression(const std::string& text);
    std::string ImmediateText(const std::string& value, bool byte, bool complement = false);

    void Binary(const Statement& s, FlagUse after, X86Lines& out);
    void Move(const Statement& s, X86Lines& out);
    void Single(const Statement& s, FlagUse after, X86Lines& out);
    void Jump(const Statement& s, X86Lines& out);
    void Transfer(const Operand& target, const char* how, X86Lines& out, int line);
    void StatusWrite(const Statement& s, X86Lines& out);
    void NeedCarry(Carry wanted, X86Lines& out, int line);
    void RotateZeroSign(const std::string& result, bool byte, FlagUse after, X86Lines& out, int line);

    std::set<std::string>& used_;
    Carry carry_ = Carry::Unknown;
    bool overflow_ = false;  // OF stands for the MSP430's V
};

}  // namespace translator

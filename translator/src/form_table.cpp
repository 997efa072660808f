#include "form_table.h"

#include <array>

namespace translator {

namespace {

// clang-format off
constexpr std::array kMnemonics{
    Mnemonic{"mov",  Op::Mov,  2},
    Mnemonic{"push", Op::Push, 1},
    Mnemonic{"call", Op::Call, 1},
    Mnemonic{"nop",  Op::Nop,  0},
    Mnemonic{"add",  Op::Add,  2},
    Mnemonic{"addc", Op::Addc, 2},
    Mnemonic{"sub",  Op::Sub,  2},
    Mnemonic{"subc", Op::Subc, 2},
    Mnemonic{"cmp",  Op::Cmp,  2},
    Mnemonic{"bit",  Op::Bit,  2},
    Mnemonic{"and",  Op::And,  2},
    Mnemonic{"xor",  Op::Xor,  2},
    Mnemonic{"bis",  Op::Bis,  2},
    Mnemonic{"bic",  Op::Bic,  2},
    Mnemonic{"rra",  Op::Rra,  1},
    Mnemonic{"rrc",  Op::Rrc,  1},
    Mnemonic{"swpb", Op::Swpb, 1},
    Mnemonic{"sxt",  Op::Sxt,  1},
};

// AND and BIT leave C = not Z, which ZF stands for inverted, and V = 0,
// which OF is; XOR leaves V set where both operands are negative, which OF
// is not.
constexpr std::array kForms{
    //   op        x86             flags
    Form{Op::Add,  "add %d, %s",   ">CV"},
    Form{Op::Addc, "adc %d, %s",   "c>CV"},
    Form{Op::Sub,  "sub %d, %s",   ">BV"},
    Form{Op::Subc, "sbb %d, %s",   "b>BV"},
    Form{Op::Cmp,  "=cmp %d, %s",  ">BV"},
    Form{Op::Bit,  "=test %d, %s", ">ZV"},
    Form{Op::And,  "and %d, %s",   ">ZV"},
    Form{Op::Xor,  "xor %d, %s",   ">"},
    Form{Op::Bis,  "or %d, %s",    "-"},
    Form{Op::Bic,  "and %d, %~s",  "-"},
    Form{Op::Rra,  "sar %d, 1",    ">CV"},
    Form{Op::Rrc,  "rcr %d, 1",    "c>C"},
};

// jhs and jc jump where C is 1, jlo and jnc where it is 0: the 8086's JC
// or JNC as CF stands for C.
constexpr std::array kConditions{
    Condition{"jne", "jne", Needs::Nothing},
    Condition{"jnz", "jne", Needs::Nothing},
    Condition{"jeq", "je",  Needs::Nothing},
    Condition{"jz",  "je",  Needs::Nothing},
    Condition{"jn",  "js",  Needs::Nothing},
    Condition{"jge", "jge", Needs::Overflow},
    Condition{"jl",  "jl",  Needs::Overflow},
    Condition{"jhs", "jc",  Needs::CarrySet},
    Condition{"jc",  "jc",  Needs::CarrySet},
    Condition{"jlo", "jnc", Needs::CarryClear},
    Condition{"jnc", "jnc", Needs::CarryClear},
};
// clang-format on

// The rows stand in the order of Op, from Add on.
constexpr bool FormsInOrder()
{
    for (size_t i = 0; i < kForms.size(); ++i) {
        if (kForms[i].op != static_cast<Op>(static_cast<size_t>(Op::Add) + i)) return false;
    }
    return static_cast<size_t>(Op::Rrc) - static_cast<size_t>(Op::Add) + 1 == kForms.size();
}
static_assert(FormsInOrder(), "kForms: one row for each arithmetic Op, in its order");

const Mnemonic kJump{"j", Op::Jump, 1};

}  // namespace

const Mnemonic* FindMnemonic(const std::string& msp430)
{
    for (const Mnemonic& m : kMnemonics) {
        if (msp430 == m.msp430) return &m;
    }
    if (!msp430.empty() && msp430[0] == 'j') return &kJump;
    return nullptr;
}

const Form& FormOf(Op op) { return kForms[static_cast<size_t>(op) - static_cast<size_t>(Op::Add)]; }

FormTraits TraitsOf(const Form& form)
{
    FormTraits t;
    std::string x86 = form.x86;
    t.writes = x86[0] != '=';
    t.complement = x86.find("%~s") != std::string::npos;
    const std::string flags = form.flags;
    t.setsFlags = flags != "-";
    const size_t arrow = flags.find('>');
    const std::string reads = arrow == std::string::npos ? "" : flags.substr(0, arrow);
    const std::string leaves = arrow == std::string::npos ? "" : flags.substr(arrow + 1);
    t.reads = reads == "c" ? Carry::Direct : reads == "b" ? Carry::Inverted : Carry::Unknown;
    t.leaves = leaves.find('C') != std::string::npos   ? Carry::Direct
               : leaves.find('B') != std::string::npos ? Carry::Inverted
               : leaves.find('Z') != std::string::npos ? Carry::NotZero
                                                       : Carry::Unknown;
    t.leavesOverflow = leaves.find('V') != std::string::npos;
    return t;
}

const Condition* FindCondition(const std::string& msp430)
{
    for (const Condition& c : kConditions) {
        if (msp430 == c.msp430) return &c;
    }
    return nullptr;
}

}  // namespace translator

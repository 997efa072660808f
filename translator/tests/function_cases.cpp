// The cases. Only fixed-width types and explicit conversions, so that the
// host's 32-bit int and the MSP430's 16-bit int give the same results; no
// input makes a case undefined (shift counts are masked, divisors kept
// nonzero).
#include "function_cases.h"

#include <stddef.h>

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using i8 = int8_t;
using i16 = int16_t;
using i32 = int32_t;

#define NOINLINE [[gnu::noinline]]

namespace {

// ---- compares: the carry is inverted after SUB and CMP ----------------------
uint32_t UnsignedLess(u16 a, u16 b, u16, u16) { return a < b; }
uint32_t UnsignedAtLeast(u16 a, u16 b, u16, u16) { return a >= b ? 7u : 3u; }
uint32_t SignedLess(u16 a, u16 b, u16, u16) { return static_cast<i16>(a) < static_cast<i16>(b); }
uint32_t SignedBetween(u16 a, u16 b, u16 c, u16)
{
    i16 x = static_cast<i16>(a);
    return x > static_cast<i16>(b) && x <= static_cast<i16>(c);
}
uint32_t ByteLessThan(u16 a, u16 b, u16, u16) { return static_cast<u8>(a) < static_cast<u8>(b) ? 1u : 0u; }
uint32_t MinMax(u16 a, u16 b, u16 c, u16 d)
{
    u16 lo = a < b ? a : b;
    u16 hi = c > d ? c : d;
    return static_cast<u32>(hi) << 16 | lo;
}

// Several bits tested at once, as a value behind a second condition: clang
// folds both into BIC, BIS and TST and reads Z out of the status word (the
// test of a device word for "character device with console output").
NOINLINE u32 WordAndFlag(u16 word, u16 flag) { return static_cast<u32>(flag) << 16 | word; }
uint32_t AllBitsSetUnlessFailed(u16 a, u16 b, u16, u16)
{
    const u32 result = WordAndFlag(a, b);
    const bool failed = static_cast<u16>(result >> 16) != 0;
    return !failed && (static_cast<u16>(result) & 0x82) == 0x82;
}

// ---- 32-bit arithmetic: ADDC and SUBC through the carry ----------------------
uint32_t Add32(u16 a, u16 b, u16 c, u16 d) { return (static_cast<u32>(b) << 16 | a) + (static_cast<u32>(d) << 16 | c); }
uint32_t Sub32(u16 a, u16 b, u16 c, u16 d) { return (static_cast<u32>(b) << 16 | a) - (static_cast<u32>(d) << 16 | c); }
uint32_t Less32(u16 a, u16 b, u16 c, u16 d)
{
    return (static_cast<u32>(b) << 16 | a) < (static_cast<u32>(d) << 16 | c);
}
uint32_t SignedLess32(u16 a, u16 b, u16 c, u16 d)
{
    return static_cast<i32>(static_cast<u32>(b) << 16 | a) < static_cast<i32>(static_cast<u32>(d) << 16 | c);
}
uint32_t Negate32(u16 a, u16 b, u16, u16) { return 0u - (static_cast<u32>(b) << 16 | a); }

// ---- bytes: a byte operation on a register clears its bits 8-15 ------------
uint32_t ByteSum(u16 a, u16 b, u16, u16) { return static_cast<u8>(a + b); }
uint32_t ByteMask(u16 a, u16 b, u16 c, u16) { return static_cast<u8>((a & b) ^ c); }
uint32_t SignExtendByte(u16 a, u16, u16, u16) { return static_cast<u16>(static_cast<i16>(static_cast<i8>(a))); }
uint32_t ByteSwap(u16 a, u16, u16, u16) { return static_cast<u16>(a << 8 | a >> 8); }
// Written with a 16-bit c: clang 14 compiles the same with a u8 c (a select
// between two bytes, zero-extended) so that one path returns all of a.
uint32_t UpperCase(u16 a, u16, u16, u16)
{
    u16 c = a & 0xFF;
    return (c >= 'a' && c <= 'z') ? static_cast<u16>(c - 0x20) : c;
}
uint32_t HexDigit(u16 a, u16, u16, u16)
{
    u8 c = static_cast<u8>(a);
    if (c >= 'A' && c <= 'F') return static_cast<u8>(c - 'A' + 10);
    return (c >= '0' && c <= '9') ? static_cast<u8>(c - '0') : 0xFFu;
}

// ---- bit tests as values: after BIT the MSP430's C is not Z ---------------
uint32_t BitTestAsValue(u16 a, u16, u16, u16) { return (a & 0xFF02u) != 0u ? 1u : 0u; }
uint32_t ByteBitTestAsValue(u16 a, u16 b, u16 c, u16)
{
    return static_cast<u16>((static_cast<u8>(a + c) & static_cast<u8>(b)) != 0 ? 1u : 0u) ^ c;
}

// ---- shifts: by a constant, by a variable count (inline loops), 32-bit -----
uint32_t ShiftLeft(u16 a, u16 b, u16, u16) { return static_cast<u16>(a << (b & 15)); }
uint32_t ShiftRight(u16 a, u16 b, u16, u16) { return static_cast<u16>(a >> (b & 15)); }
uint32_t ShiftRightSigned(u16 a, u16 b, u16, u16) { return static_cast<u16>(static_cast<i16>(a) >> (b & 15)); }
uint32_t ShiftByConstants(u16 a, u16, u16, u16)
{
    return static_cast<u16>((a >> 7) ^ (a << 3) ^ static_cast<u16>(static_cast<i16>(a) >> 9));
}
uint32_t ShiftLeft32(u16 a, u16 b, u16 c, u16) { return (static_cast<u32>(b) << 16 | a) << (c & 31); }
uint32_t ShiftRight32(u16 a, u16 b, u16 c, u16) { return (static_cast<u32>(b) << 16 | a) >> (c & 31); }
uint32_t ShiftRightSigned32(u16 a, u16 b, u16 c, u16)
{
    return static_cast<u32>(static_cast<i32>(static_cast<u32>(b) << 16 | a) >> (c & 31));
}
uint32_t RotateLeft(u16 a, u16 b, u16, u16)
{
    u16 n = b & 15;
    return n == 0 ? a : static_cast<u16>(a << n | a >> (16 - n));
}

// ---- multiplication and division ------------------------------------------
uint32_t Multiply(u16 a, u16 b, u16, u16) { return static_cast<u16>(a * b); }
uint32_t Divide(u16 a, u16 b, u16, u16) { return static_cast<u16>(a / static_cast<u16>(b | 1)); }
uint32_t Remainder(u16 a, u16 b, u16, u16) { return static_cast<u16>(a % static_cast<u16>(b | 1)); }
uint32_t SignedDivide(u16 a, u16 b, u16, u16)
{
    i16 x = static_cast<i16>(a & 0x7FFF);  // never -32768 / -1
    i16 y = static_cast<i16>(b | 1);
    if (a & 0x8000) x = static_cast<i16>(-x);
    return static_cast<u16>(static_cast<i16>(x / y)) | static_cast<u32>(static_cast<u16>(static_cast<i16>(x % y)))
                                                           << 16;
}
// Every dividend, -32768 included (-32768 / 1 is -32768, which the 8086's
// IDIV cannot give); only -32768 / -1, which overflows, is left out.
uint32_t SignedDivideEveryDividend(u16 a, u16 b, u16, u16)
{
    const i16 x = static_cast<i16>(a);
    i16 y = static_cast<i16>(b | 1);
    if (y == -1) y = 3;
    return static_cast<u16>(static_cast<i16>(x / y)) | static_cast<u32>(static_cast<u16>(static_cast<i16>(x % y)))
                                                           << 16;
}
uint32_t Multiply32(u16 a, u16 b, u16 c, u16 d)
{
    return (static_cast<u32>(b) << 16 | a) * (static_cast<u32>(d) << 16 | c);
}
uint32_t Divide32(u16 a, u16 b, u16 c, u16 d)
{
    return (static_cast<u32>(b) << 16 | a) / ((static_cast<u32>(d) << 16 | c) | 1u);
}
uint32_t Remainder32(u16 a, u16 b, u16 c, u16 d)
{
    return (static_cast<u32>(b) << 16 | a) % ((static_cast<u32>(d) << 16 | c) | 1u);
}
uint32_t SignedDivide32(u16 a, u16 b, u16 c, u16 d)
{
    i32 x = static_cast<i32>(static_cast<u32>(b & 0x7FFF) << 16 | a);
    if (b & 0x8000) x = -x;
    i32 y = static_cast<i32>(static_cast<u32>(d) << 16 | c | 1u);
    return static_cast<u32>(x / y) ^ static_cast<u32>(x % y) << 3;
}
uint32_t Decimal(u16 a, u16, u16, u16)
{
    u16 result = 0;
    for (u16 n = a; n != 0; n = static_cast<u16>(n / 10)) result = static_cast<u16>(result * 3 + n % 10);
    return result;
}

// ---- calls, stack arguments and frames -------------------------------------
NOINLINE u16 SixArguments(u16 a, u16 b, u16 c, u16 d, u16 e, u16 f)
{
    return static_cast<u16>(a - b + c * 3 - d + (e ^ f));
}
NOINLINE u32 MixedArguments(u8 a, u32 b, u16 c, u32 d, u8 e) { return b + d * c + static_cast<u32>(a) - e; }
uint32_t ManyArguments(u16 a, u16 b, u16 c, u16 d)
{
    return SixArguments(a, b, c, d, static_cast<u16>(a ^ d), static_cast<u16>(b + 7)) +
           (static_cast<u32>(SixArguments(d, c, b, a, 1, 2)) << 16);
}
uint32_t MixedCall(u16 a, u16 b, u16 c, u16 d)
{
    return MixedArguments(static_cast<u8>(a), static_cast<u32>(b) << 16 | c, d, static_cast<u32>(a) * 5,
                          static_cast<u8>(b));
}
NOINLINE void Fill(u8* bytes, u16 count, u8 value)
{
    for (u16 i = 0; i < count; ++i) bytes[i] = static_cast<u8>(value + i);
}
uint32_t LocalArray(u16 a, u16 b, u16, u16)
{
    u8 bytes[24];
    u16 count = static_cast<u16>(1 + a % 24);
    Fill(bytes, count, static_cast<u8>(b));
    u16 sum = 0;
    for (u16 i = 0; i < count; ++i) sum = static_cast<u16>(sum * 7 + bytes[i]);
    return sum;
}
struct Pair {
    u16 first;
    u16 second;
};
NOINLINE Pair Swapped(Pair p) { return Pair{p.second, static_cast<u16>(p.first + 1)}; }
uint32_t StructByValue(u16 a, u16 b, u16, u16)
{
    Pair p = Swapped(Swapped(Pair{a, b}));
    return static_cast<u32>(p.second) << 16 | p.first;
}
NOINLINE u16 Recursive(u16 n)
{
    return n < 2 ? n : static_cast<u16>(Recursive(static_cast<u16>(n - 1)) + Recursive(static_cast<u16>(n - 2)));
}
uint32_t Fibonacci(u16 a, u16, u16, u16) { return Recursive(static_cast<u16>(a % 16)); }

// ---- function pointers, switch tables, data ----------------------------------
u16 Twice(u16 x) { return static_cast<u16>(x * 2); }
u16 Square(u16 x) { return static_cast<u16>(x * x); }
u16 Complement(u16 x) { return static_cast<u16>(~x); }
u16 (*const kOperations[])(u16) = {Twice, Square, Complement};
uint32_t ThroughPointer(u16 a, u16 b, u16, u16) { return kOperations[b % 3](a); }
uint32_t SwitchTable(u16 a, u16, u16, u16)
{
    switch (a & 15) {
    case 0:
        return 11;
    case 1:
        return 22;
    case 2:
        return 35;
    case 3:
        return 41;
    case 5:
        return 58;
    case 6:
        return 60;
    case 7:
        return 73;
    case 9:
        return 99;
    default:
        return a;
    }
}
const char kText[] = "Velotar\t\"text\"\n\\";
uint32_t StringBytes(u16 a, u16, u16, u16) { return static_cast<u8>(kText[a % sizeof kText]); }
u16 counter;
uint32_t StaticCounter(u16 a, u16, u16, u16)
{
    counter = static_cast<u16>(counter + a);
    return counter == static_cast<u16>(counter) ? static_cast<u16>(counter - a) : 0u;
}
uint32_t BitCount(u16 a, u16 b, u16, u16)
{
    u32 v = static_cast<u32>(b) << 16 | a;
    u16 n = 0;
    while (v != 0) {
        n = static_cast<u16>(n + (v & 1u));
        v >>= 1;
    }
    return n;
}

// ---- bit runs and records picked by pointer -----------------------------------
struct Run {
    u8 first;
    u8 last;
};
// The runs of set bits of a, runs shorter than three split into single bits,
// folded into one number (VELOCTL's IRQ lists).
uint32_t BitRuns(u16 a, u16, u16, u16)
{
    Run runs[16];
    u8 count = 0;
    u8 bit = 0;
    while (bit < 16) {
        if (((a >> bit) & 1) == 0) {
            ++bit;
            continue;
        }
        u8 last = bit;
        while (last + 1 < 16 && ((a >> (last + 1)) & 1) != 0) {
            ++last;
        }
        if (last - bit + 1 >= 3) {
            runs[count++] = Run{bit, last};
        } else {
            for (u8 single = bit; single <= last; ++single) {
                runs[count++] = Run{single, single};
            }
        }
        bit = static_cast<u8>(last + 1);
    }
    u32 folded = count;
    for (u8 i = 0; i < count; ++i) {
        folded = folded * 31u + static_cast<u32>(runs[i].first << 4 | runs[i].last);
    }
    return folded;
}
struct Record {
    u16 key;
    u16 length;
    u16 value;
    bool flag;
};
// A pointer to the matching record of a local array, chosen in a loop.
uint32_t PickedRecord(u16 a, u16 b, u16 c, u16 d)
{
    Record records[2];
    u16 count = 0;
    records[count++] = Record{static_cast<u16>(a & 7), b, c, false};
    if ((d & 1) != 0) {
        records[count++] = Record{static_cast<u16>(a >> 13), c, b, true};
    }
    u32 total = 0;
    for (u16 position = 0; position < 8; ++position) {
        const Record* here = nullptr;
        for (u16 i = 0; i < count; ++i) {
            if (records[i].key == position) {
                here = &records[i];
            }
        }
        if (here != nullptr) {
            total = total * 3u + here->value + (here->flag ? here->length : 0u);
        } else {
            total += position;
        }
    }
    return total;
}

// ---- PCI addresses and a status in the high word ------------------------------
NOINLINE u32 ConfigRead(u16 busDevFn, u16 offset)
{
    const u16 status = (offset & 1) != 0 ? 0x87u : 0u;
    return static_cast<u32>(status) << 16 | static_cast<u16>(busDevFn ^ offset);
}
// bus << 8 | device << 3 | function, taken apart again, and a byte read
// whose high word says whether it succeeded (VELOCTL's PCI scan).
uint32_t BusDevFn(u16 a, u16 b, u16 c, u16 d)
{
    const u16 bus = static_cast<u16>(a & 0xFF);
    const u16 device = static_cast<u16>(b & 0x1F);
    const u16 function = static_cast<u16>(c & 7);
    const u16 busDevFn = static_cast<u16>(bus << 8 | device << 3 | function);
    const u32 read = ConfigRead(busDevFn, d);
    const u8 byte = static_cast<u16>(read >> 16) == 0 ? static_cast<u8>(read) : 0xFF;
    return static_cast<u32>(busDevFn >> 8) << 24 | static_cast<u32>((busDevFn >> 3) & 0x1F) << 16 |
           static_cast<u32>(busDevFn & 7) << 8 | byte;
}
struct NamedRow {
    u8 key;
    u8 subkey;  // FFh: any
    const char* name;
    u16 length;
};
constexpr NamedRow kNamedRows[] = {
    {0x01, 0x01, "IDE", 3},
    {0x01, 0xFF, "storage", 7},
    {0x04, 0x01, "audio", 5},
    {0x0C, 0x03, "USB", 3},
};
// The first row whose key fits, a wildcard subkey after the exact ones.
uint32_t NamedRowLookup(u16 a, u16 b, u16, u16)
{
    const u8 key = static_cast<u8>(a % 16);
    const u8 subkey = static_cast<u8>(b % 4);
    for (const NamedRow& row : kNamedRows) {
        if (row.key == key && (row.subkey == subkey || row.subkey == 0xFF)) {
            return static_cast<u32>(row.length) << 8 | static_cast<u8>(row.name[0]);
        }
    }
    return 0xFFFF;
}

// ---- odd-sized records and loops with bounds that change ----------------------
struct ThreeBytes {
    u8 first;
    u8 second;
    u8 third;
};
NOINLINE ThreeBytes Saved(u16 a)
{
    return ThreeBytes{static_cast<u8>(a), static_cast<u8>(a >> 8), static_cast<u8>(a ^ 0x5A)};
}
struct NineBytes {
    u16 address;
    u16 vendor;
    u16 id;
    u8 kind;
    u8 subkind;
    u8 line;
};
struct NineByteTable {
    u16 count;
    NineBytes rows[4];
};
NineByteTable nineByteTable;
NOINLINE void Store(NineByteTable& table, const NineBytes& row)
{
    if (table.count == 4) {
        return;
    }
    table.rows[table.count++] = row;
}
// A 3-byte record returned by value, 9-byte records copied into a table
// (VELOCTL's saved UART registers and PCI devices).
uint32_t OddSizedRecords(u16 a, u16 b, u16 c, u16 d)
{
    const ThreeBytes saved = Saved(a);
    nineByteTable.count = static_cast<u16>(d % 3);
    for (u16 i = 0; i < 3; ++i) {
        Store(nineByteTable, NineBytes{static_cast<u16>(b + i), c, static_cast<u16>(b ^ c), saved.first, saved.second,
                                       static_cast<u8>(saved.third + i)});
    }
    u32 folded = nineByteTable.count;
    for (u16 i = 0; i < nineByteTable.count; ++i) {
        const NineBytes& row = nineByteTable.rows[i];
        folded = folded * 7u + row.address + row.vendor + row.id + row.kind + row.subkind + row.line;
    }
    return folded;
}
// An outer bound from a byte walked with a 16-bit counter (255 must end),
// and an inner bound raised from inside its own loop (the PCI scan).
uint32_t ChangingBounds(u16 a, u16 b, u16, u16)
{
    const u8 last = static_cast<u8>(a % 4 == 0 ? 0xFF : a % 4);
    u32 visits = 0;
    for (u16 outer = 0; outer <= last; ++outer) {
        u16 bound = 1;
        for (u16 inner = 0; inner < bound; ++inner) {
            if (inner == 0 && ((b >> (outer & 15)) & 1) != 0) {
                bound = 8;
            }
            visits += static_cast<u32>(outer + inner + 1);
        }
    }
    return visits;
}

}  // namespace

extern "C" const FunctionCase kFunctionCases[] = {
    {"UnsignedLess", UnsignedLess},
    {"UnsignedAtLeast", UnsignedAtLeast},
    {"SignedLess", SignedLess},
    {"SignedBetween", SignedBetween},
    {"ByteLessThan", ByteLessThan},
    {"MinMax", MinMax},
    {"AllBitsSetUnlessFailed", AllBitsSetUnlessFailed},
    {"Add32", Add32},
    {"Sub32", Sub32},
    {"Less32", Less32},
    {"SignedLess32", SignedLess32},
    {"Negate32", Negate32},
    {"ByteSum", ByteSum},
    {"ByteMask", ByteMask},
    {"SignExtendByte", SignExtendByte},
    {"ByteSwap", ByteSwap},
    {"UpperCase", UpperCase},
    {"HexDigit", HexDigit},
    {"ShiftLeft", ShiftLeft},
    {"BitTestAsValue", BitTestAsValue},
    {"ByteBitTestAsValue", ByteBitTestAsValue},
    {"ShiftRight", ShiftRight},
    {"ShiftRightSigned", ShiftRightSigned},
    {"ShiftByConstants", ShiftByConstants},
    {"ShiftLeft32", ShiftLeft32},
    {"ShiftRight32", ShiftRight32},
    {"ShiftRightSigned32", ShiftRightSigned32},
    {"RotateLeft", RotateLeft},
    {"Multiply", Multiply},
    {"Divide", Divide},
    {"Remainder", Remainder},
    {"SignedDivide", SignedDivide},
    {"SignedDivideEveryDividend", SignedDivideEveryDividend},
    {"Multiply32", Multiply32},
    {"Divide32", Divide32},
    {"Remainder32", Remainder32},
    {"SignedDivide32", SignedDivide32},
    {"Decimal", Decimal},
    {"ManyArguments", ManyArguments},
    {"MixedCall", MixedCall},
    {"LocalArray", LocalArray},
    {"StructByValue", StructByValue},
    {"Fibonacci", Fibonacci},
    {"ThroughPointer", ThroughPointer},
    {"SwitchTable", SwitchTable},
    {"StringBytes", StringBytes},
    {"StaticCounter", StaticCounter},
    {"BitCount", BitCount},
    {"BitRuns", BitRuns},
    {"PickedRecord", PickedRecord},
    {"BusDevFn", BusDevFn},
    {"NamedRowLookup", NamedRowLookup},
    {"OddSizedRecords", OddSizedRecords},
    {"ChangingBounds", ChangingBounds},
};

extern "C" const uint16_t kFunctionCaseCount = sizeof kFunctionCases / sizeof kFunctionCases[0];

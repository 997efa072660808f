#include "random_function.h"

#include <random>
#include <vector>

namespace differential {

namespace {

struct Type {
    const char* name;
    int bits;
    bool isSigned;
};

const Type kTypes[] = {
    {"uint8_t", 8, false}, {"int8_t", 8, true},     {"uint16_t", 16, false},
    {"int16_t", 16, true}, {"uint32_t", 32, false}, {"int32_t", 32, true},
};
constexpr int kTypeCount = 6;

// The unsigned type an operation of `t` is done in, so that it wraps alike
// on both machines, and the signed one for division and right shifts.
std::string Wide(const Type& t) { return t.bits == 32 ? "uint32_t" : "unsigned"; }
std::string WideSigned(const Type& t) { return t.bits == 32 ? "int32_t" : "int"; }
std::string Cast(const Type& t, const std::string& e) { return "(" + std::string(t.name) + ")(" + e + ")"; }

struct Variable {
    std::string name;
    int type;
};

class Generator {
public:
    Generator(uint32_t seed, bool small) : random_(seed), small_(small) {}

    std::string Case(const std::string& space);

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    int AnyType() { return Pick(kTypeCount); }

    std::string Constant(int type);
    std::string Leaf(int type);
    std::string Expression(int type, int depth);
    std::string Condition(int depth);
    std::string Comparison(int depth);
    void Statements(int count, int depth, const std::string& indent);
    void Statement(int depth, const std::string& indent);
    std::string Helper(int index);
    std::string Struct();
    std::string LoopBound();

    std::mt19937 random_;
    const bool small_;
    std::vector<Variable> variables_;    // in scope, assignable
    std::vector<std::string> readOnly_;  // loop counters (uint16_t)
    std::string body_;
    int fresh_ = 0;
    int helpers_ = 0;
    std::vector<int> helperTypes_;  // result and both parameter types, three per helper
    int arrayType_ = 0;
    int fieldTypes_[3] = {};
    int loops_ = 0;          // loops around the statement being written
    bool inHelper_ = false;  // a helper sees only its parameters
};

std::string Generator::Constant(int type)
{
    static const uint32_t kValues[] = {0,      1,       2,          3,           5,           7,      8,      15,
                                       16,     31,      0x7F,       0x80,        0xFF,        0x100,  0x7FFF, 0x8000,
                                       0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x1234, 0xA5};
    uint32_t v = Chance(70) ? kValues[Pick(sizeof kValues / sizeof kValues[0])] : static_cast<uint32_t>(random_());
    const Type& t = kTypes[type];
    if (t.bits < 32) v &= (1u << t.bits) - 1;
    return Cast(t, std::to_string(v) + "u");
}

std::string Generator::Leaf(int type)
{
    const Type& t = kTypes[type];
    std::vector<std::string> same;
    std::vector<std::string> other;
    for (const auto& v : variables_) (v.type == type ? same : other).push_back(v.name);
    for (const auto& r : readOnly_) other.push_back(r);
    const int roll = Pick(100);
    if (roll < 15) return Constant(type);
    if (roll < 25 && !inHelper_) return Cast(t, "s.f" + std::to_string(Pick(3)));
    if (roll < 33 && !inHelper_) return Cast(t, "array[(" + Leaf(2) + ") & 3u]");
    if (roll < 70 && !same.empty()) return same[static_cast<size_t>(Pick(static_cast<int>(same.size())))];
    if (!other.empty()) return Cast(t, other[static_cast<size_t>(Pick(static_cast<int>(other.size())))]);
    return Constant(type);
}

std::string Generator::Comparison(int depth)
{
    static const char* kCompare[] = {"<", "<=", ">", ">=", "==", "!="};
    const int type = AnyType();
    for (;;) {
        std::string x = Expression(type, depth);
        std::string y = Expression(type, depth);
        if (x != y) return "(" + x + " " + kCompare[Pick(6)] + " " + y + ")";
    }
}

std::string Generator::Condition(int depth)
{
    const int roll = Pick(100);
    if (roll < 60) return Comparison(depth);
    if (roll < 80) {
        // A bit test used as a value.
        const int type = AnyType();
        const Type& t = kTypes[type];
        return "(((" + Wide(t) + ")" + Expression(type, depth) + " & (" + Wide(t) + ")" + Expression(type, depth) +
               ") != 0u)";
    }
    const char* join = Chance(50) ? " && " : " || ";
    return "(" + Comparison(depth) + join + Comparison(depth) + ")";
}

std::string Generator::Expression(int type, int depth)
{
    const Type& t = kTypes[type];
    if (depth <= 0 || Chance(25)) return Leaf(type);
    const std::string w = "(" + Wide(t) + ")";
    auto sub = [&] { return Expression(type, depth - 1); };
    switch (Pick(16)) {
    case 0:
    case 1: {
        static const char* kOps[] = {"+", "-", "*", "&", "|", "^"};
        return Cast(t, w + sub() + " " + kOps[Pick(6)] + " " + w + sub());
    }
    case 2:
        return Cast(t, Chance(50) ? "0u - " + w + sub() : "~" + w + sub());
    case 3:    // a shift by a constant count
    case 4: {  // or by a variable one
        const std::string count = Chance(50) ? std::to_string(Pick(t.bits))
                                             : "((unsigned)" + Expression(2, depth - 1) + " & " +
                                                   std::to_string(t.bits - 1) + "u)";
        if (Chance(50)) return Cast(t, w + sub() + " << " + count);
        const std::string from = t.isSigned ? "(" + WideSigned(t) + ")" : w;
        return Cast(t, from + sub() + " >> " + count);
    }
    case 5: {  // division and remainder
        const char* op = Chance(50) ? " / " : " % ";
        if (!t.isSigned) return Cast(t, w + sub() + op + "(" + w + sub() + " | 1u)");
        const std::string positive = "(" + WideSigned(t) + ")((" + w + sub() + " & " +
                                     std::to_string((1ull << (t.bits - 1)) - 1) + "u) | 1u)";
        return Cast(t, "(" + WideSigned(t) + ")" + sub() + op + positive);
    }
    case 6:
    case 7:  // a select
        return Cast(t, Condition(depth - 1) + " ? " + sub() + " : " + sub());
    case 8:  // a comparison or a bit test as a value
        return Cast(t, Condition(depth - 1));
    case 9:
    case 10:  // a conversion from another width
        return Cast(t, Expression(AnyType(), depth - 1));
    case 11:
        if (helpers_ > 0) {
            const int h = Pick(helpers_);
            return Cast(t, "Helper" + std::to_string(h) + "(" + Expression(helperTypes_[3 * h + 1], depth - 1) + ", " +
                               Expression(helperTypes_[3 * h + 2], depth - 1) + ")");
        }
        return sub();
    default:
        return Leaf(type);
    }
}

void Generator::Statement(int depth, const std::string& indent)
{
    const int roll = Pick(100);
    if (roll < 45 || depth <= 0) {
        const Variable& v = variables_[static_cast<size_t>(Pick(static_cast<int>(variables_.size())))];
        std::string e;
        do {
            e = Expression(v.type, small_ ? 2 : 3);
        } while (e == v.name);
        body_ += indent + v.name + " = " + e + ";\n";
    } else if (roll < 53) {
        body_ += indent + "array[(" + Leaf(2) + ") & 3u] = " + Expression(arrayType_, 2) + ";\n";
    } else if (roll < 60) {
        const int f = Pick(3);
        body_ += indent + "s.f" + std::to_string(f) + " = " + Expression(fieldTypes_[f], 2) + ";\n";
    } else if (roll < 72) {
        body_ += indent + "if " + Condition(2) + " {\n";
        Statements(1 + Pick(3), depth - 1, indent + "    ");
        if (Chance(60)) {
            body_ += indent + "} else {\n";
            Statements(1 + Pick(3), depth - 1, indent + "    ");
        }
        body_ += indent + "}\n";
    } else if (roll < 84) {
        const std::string counter = "i" + std::to_string(fresh_++);
        body_ += indent + "for (uint16_t " + counter + " = 0; (unsigned)" + counter + " < " + LoopBound() + "; ++" +
                 counter + ") {\n";
        readOnly_.push_back(counter);
        ++loops_;
        Statements(1 + Pick(3), depth - 1, indent + "    ");
        --loops_;
        readOnly_.pop_back();
        body_ += indent + "}\n";
    } else if (roll < 90) {
        // A countdown loop over a byte.
        const std::string counter = "n" + std::to_string(fresh_++);
        body_ += indent + "for (uint8_t " + counter + " = (uint8_t)" + LoopBound() + "; " + counter + " != 0; " +
                 counter + " = (uint8_t)(" + counter + " - 1u)) {\n";
        ++loops_;
        Statements(1 + Pick(2), depth - 1, indent + "    ");
        --loops_;
        body_ += indent + "}\n";
    } else {
        body_ += indent + "switch ((unsigned)" + Expression(2, 2) + " & 7u) {\n";
        const int cases = 2 + Pick(4);
        int label = Pick(3);
        for (int i = 0; i < cases && label < 8; ++i, label += 1 + Pick(2)) {
            body_ += indent + "case " + std::to_string(label) + ":\n";
            Statements(1 + Pick(2), depth - 1, indent + "    ");
            body_ += indent + "    break;\n";
        }
        body_ += indent + "default:\n";
        Statements(1, depth - 1, indent + "    ");
        body_ += indent + "    break;\n";
        body_ += indent + "}\n";
    }
}

void Generator::Statements(int count, int depth, const std::string& indent)
{
    for (int i = 0; i < count; ++i) Statement(depth, indent);
}

std::string Generator::Helper(int index)
{
    const int result = AnyType();
    const int p = AnyType();
    const int q = AnyType();
    variables_ = {{"p", p}, {"q", q}};
    inHelper_ = true;
    const Type& r = kTypes[result];
    const std::string w = "(" + Wide(r) + ")";
    // Both parameters reach the result.
    const std::string e = Cast(r, w + Expression(result, 3) + " + " + w + "p - " + w + "q");
    inHelper_ = false;
    helperTypes_.insert(helperTypes_.end(), {result, p, q});
    return std::string("[[gnu::noinline]] ") + r.name + " Helper" + std::to_string(index) + "(" + kTypes[p].name +
           " p, " + kTypes[q].name + " q)\n{\n    return " + e + ";\n}\n\n";
}

std::string Generator::Struct()
{
    std::string s = "struct Record {\n";
    for (int f = 0; f < 3; ++f) {
        fieldTypes_[f] = AnyType();
        s += "    " + std::string(kTypes[fieldTypes_[f]].name) + " f" + std::to_string(f) + ";\n";
    }
    return s + "};\n\n";
}

// At most 7 rounds, at most 3 inside another loop.
std::string Generator::LoopBound() { return "((unsigned)" + Expression(2, 1) + (loops_ == 0 ? " & 7u)" : " & 3u)"); }

std::string Generator::Case(const std::string& space)
{
    std::string text = "namespace " + space + " {\n\n" + Struct();
    arrayType_ = AnyType();
    const int helperCount = small_ ? Pick(2) : Pick(3);
    // Helpers are built before the case's variables exist.
    for (int h = 0; h < helperCount; ++h) {
        text += Helper(h);
        ++helpers_;
    }
    variables_ = {{"a", 2}, {"b", 2}, {"c", 2}, {"d", 2}};
    body_.clear();
    // Locals of every width, set from the inputs.
    const int locals = small_ ? 1 : 2 + Pick(4);
    for (int i = 0; i < locals; ++i) {
        const int type = AnyType();
        const std::string name = "v" + std::to_string(i);
        body_ += "    " + std::string(kTypes[type].name) + " " + name + " = " + Expression(type, 2) + ";\n";
        variables_.push_back({name, type});
    }
    if (small_) {
        Statements(1 + Pick(2), 1, "    ");
    } else {
        Statements(3 + Pick(6), 3, "    ");
    }

    std::string head = "uint32_t Run(uint16_t a, uint16_t b, uint16_t c, uint16_t d)\n{\n";
    head += "    Record s = {" + Cast(kTypes[fieldTypes_[0]], "a") + ", " + Cast(kTypes[fieldTypes_[1]], "b") + ", " +
            Cast(kTypes[fieldTypes_[2]], "c ^ d") + "};\n";
    head += "    " + std::string(kTypes[arrayType_].name) + " array[4] = {" + Cast(kTypes[arrayType_], "d") + ", " +
            Cast(kTypes[arrayType_], "c") + ", " + Cast(kTypes[arrayType_], "b") + ", " +
            Cast(kTypes[arrayType_], "a") + "};\n";
    // Every variable, the struct and the array reach the result.
    std::string tail = "    uint32_t r = 0;\n";
    auto fold = [&](const std::string& value) { tail += "    r = (r << 5 | r >> 27) ^ (uint32_t)(" + value + ");\n"; };
    for (const auto& v : variables_) fold(v.name);
    for (int f = 0; f < 3; ++f) fold("s.f" + std::to_string(f));
    for (int i = 0; i < 4; ++i) fold("array[" + std::to_string(i) + "]");
    tail += "    return r;\n}\n\n}  // namespace " + space + "\n";
    return text + head + body_ + tail;
}

}  // namespace

std::string RandomFunction(uint32_t seed, const std::string& space, bool small)
{
    return Generator(seed, small).Case(space);
}

}  // namespace differential

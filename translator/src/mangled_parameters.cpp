#include "mangled_parameters.h"

#include <cctype>

namespace translator {

namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    bool Take(char c)
    {
        if (Peek() != c) return false;
        ++at_;
        return true;
    }

    // <length><identifier>
    bool SourceName()
    {
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) return false;
        size_t length = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) length = length * 10 + (text_[at_++] - '0');
        if (length == 0 || at_ + length > text_.size()) return false;
        at_ += length;
        return true;
    }

    // S_ or S<seq-id>_, or an abbreviation (St, Sa, Ss, ...).
    bool Substitution()
    {
        if (!Take('S')) return false;
        if (std::islower(static_cast<unsigned char>(Peek()))) {
            ++at_;
            return true;
        }
        while (std::isdigit(static_cast<unsigned char>(Peek())) || std::isupper(static_cast<unsigned char>(Peek()))) {
            ++at_;
        }
        return Take('_');
    }

    // N [qualifiers] <components> E, without templates.
    bool NestedName(bool& qualified)
    {
        if (!Take('N')) return false;
        while (Peek() == 'K' || Peek() == 'V' || Peek() == 'r' || Peek() == 'R' || Peek() == 'O') {
            qualified = true;
            ++at_;
        }
        int components = 0;
        while (!Take('E')) {
            if (Peek() == 'S') {
                if (!Substitution()) return false;
            } else if (!SourceName()) {
                return false;
            }
            ++components;
        }
        return components > 0;
    }

    // Any type a pointer or reference may point to.
    bool PointeeType()
    {
        while (Peek() == 'K' || Peek() == 'V' || Peek() == 'r') ++at_;
        const char c = Peek();
        if (c == 'P' || c == 'R' || c == 'O') {
            ++at_;
            return PointeeType();
        }
        if (c == 'N') {
            bool ignored = false;
            return NestedName(ignored);
        }
        if (c == 'S') return Substitution();
        if (std::isdigit(static_cast<unsigned char>(c))) return SourceName();
        if (std::string("vbcahstijlmxyfde").find(c) != std::string::npos && c != '\0') {
            ++at_;
            return true;
        }
        return false;
    }

private:
    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

Parameters MangledParameters(const std::string& symbol)
{
    Parameters p;
    if (symbol.rfind("_Z", 0) != 0) return p;
    const std::string rest = symbol.substr(2);
    Reader r(rest);
    r.Take('L');  // internal linkage
    bool member = false;
    if (r.Peek() == 'N') {
        if (!r.NestedName(member)) return p;
    } else if (!r.SourceName()) {
        return p;
    }
    if (member) p.registers.push_back(Parameter::Word);
    if (r.Take('v')) {
        p.complete = r.AtEnd();
        return p;
    }
    while (!r.AtEnd()) {
        if (p.registers.size() == 4) return p;
        const char c = r.Peek();
        if (c == 'b' || c == 'h') {
            p.registers.push_back(Parameter::ZeroExtendedByte);
        } else if (c == 'a' || c == 'c') {
            p.registers.push_back(Parameter::SignedByte);
        } else if (c == 's' || c == 't' || c == 'i' || c == 'j') {
            p.registers.push_back(Parameter::Word);
        } else if (c == 'l' || c == 'm') {
            // Two registers in a row where two are left; otherwise the stack,
            // and what follows is not known.
            if (p.registers.size() > 2) return p;
            p.registers.insert(p.registers.end(), 2, Parameter::Word);
        } else if (c == 'P' || c == 'R' || c == 'O') {
            r.Take(c);
            if (!r.PointeeType()) return p;
            p.registers.push_back(Parameter::Word);
            continue;
        } else {
            return p;
        }
        r.Take(c);
    }
    p.complete = true;
    return p;
}

}  // namespace translator

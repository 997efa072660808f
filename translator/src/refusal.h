// Errors as values: why an instruction cannot be translated faithfully, with
// the line it stands on, passed back to the caller rather than thrown.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace translator {

struct Refusal {
    int line = 0;
    std::string reason;
};

// Empty where the lines were written; otherwise why not.
using Refused = std::optional<Refusal>;

// A value, or the refusal that stands in its place.
template <typename T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : value_(std::move(value)) {}
    Expected(Refusal refusal) : refusal_(std::move(refusal)) {}

    bool ok() const { return !refusal_.has_value(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const Refusal& refusal() const { return *refusal_; }

private:
    std::optional<T> value_;
    std::optional<Refusal> refusal_;
};

}  // namespace translator

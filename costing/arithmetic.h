// The arithmetic of both costings: Amount's precision throughout, rounded to double only
// where a value is stored. IEEE arithmetic never traps in C++, so each operation checks its
// own result and throws the fault the user is told about.
#pragma once

#include "amount_format.h"
#include "costing.h"

#include <cmath>

namespace costing::detail {

inline Amount CheckedResult(Amount result)
{
    if (IsInfinite(result))
        throw TFailure("Floating point overflow");
    return result;
}

inline Amount Multiply(Amount left, Amount right) { return CheckedResult(left * right); }

inline Amount Add(Amount left, Amount right) { return CheckedResult(left + right); }

inline Amount Divide(Amount numerator, Amount denominator)
{
    if (denominator == 0) {
        throw TFailure(
            numerator == 0 ? "Invalid floating point operation" : "Floating point division by zero");
    }
    return CheckedResult(numerator / denominator);
}

// A finite Amount can still be too large for a double; underflow to a subnormal or
// zero is silent.
inline double Store(Amount value)
{
    const auto stored = static_cast<double>(value);
    if (std::isinf(stored))
        throw TFailure("Floating point overflow");
    return stored;
}

} // namespace costing::detail

// From decimal digits and a power of ten to the nearest Amount, by the program's own
// arithmetic rather than the C library's: platforms' conversions differ (MinGW-w64 has no
// strtold_l, and its strtold misrounds ties among subnormals), and a field text must read
// to the same value everywhere.
#pragma once

#include "costing.h"

#include <cstddef>
#include <string_view>

namespace costing::detail {

// Significant digits d1..dn, split in two where the decimal separator stood.
struct TDigits {
    std::string_view before;
    std::string_view after;

    std::size_t size() const { return before.size() + after.size(); }
    char operator[](std::size_t k) const { return k < before.size() ? before[k] : after[k - before.size()]; }

    // Digits first..last-1, still split where the separator stood.
    TDigits Slice(std::size_t first, std::size_t last) const
    {
        const auto inBefore = [this](std::size_t k) { return k < before.size() ? k : before.size(); };
        return {before.substr(inBefore(first), inBefore(last) - inBefore(first)),
            after.substr(first - inBefore(first), (last - inBefore(last)) - (first - inBefore(first)))};
    }
};

// d1..dn * 10^exponent (d1 and dn not '0') rounded once to the nearest Amount, a tie to the
// even significand: zero below half the smallest subnormal, infinity when it rounds beyond
// the largest finite Amount.
Amount NearestAmount(const TDigits& digits, long long exponent);

} // namespace costing::detail

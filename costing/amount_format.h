// Amount's extremes and exact scaling by powers of two, worked out from its format alone
// (costing.h), so that one code serves x87 extended, binary128 and double; std::numeric_limits
// and std::ldexp know nothing of __float128.
#pragma once

#include "costing.h"

#include <array>
#include <cstddef>

namespace costing::detail {

// The number of bits of a positive exponent.
constexpr std::size_t BitsOf(long long exponent)
{
    std::size_t bits = 0;
    for (; exponent > 0; exponent >>= 1)
        ++bits;
    return bits;
}

// The largest exponents scaling ever applies: up to the last bit of the largest finite value,
// and down to the last bit of the smallest subnormal.
inline constexpr long long kLargestUpScale = kAmountMaxExponent - 1;
inline constexpr long long kLargestDownScale = kAmountDigits - kAmountMinExponent;

// 2^(2^k) and 2^-(2^k): every one is an Amount exactly (the smallest, subnormal where the
// format has subnormals, is still no finer than the smallest subnormal).
template <std::size_t kCount> constexpr std::array<Amount, kCount> RepeatedSquares(Amount base)
{
    std::array<Amount, kCount> squares {base};
    for (std::size_t k = 1; k < kCount; ++k)
        squares[k] = squares[k - 1] * squares[k - 1];
    return squares;
}
inline constexpr auto kUpScales = RepeatedSquares<BitsOf(kLargestUpScale)>(2);
inline constexpr auto kDownScales = RepeatedSquares<BitsOf(kLargestDownScale)>(Amount {1} / 2);

// value * 2^exponent, exactly, wherever the result is an Amount (from the smallest subnormal to
// the largest finite value) and value has no more significant bits than the result holds. The
// partial products lie between value and the result, so each of them is exact too.
constexpr Amount ScaleByPowerOfTwo(Amount value, long long exponent)
{
    const Amount* const scales = exponent >= 0 ? kUpScales.data() : kDownScales.data();
    unsigned long long bits = static_cast<unsigned long long>(exponent >= 0 ? exponent : -exponent);
    for (std::size_t k = 0; bits != 0; ++k, bits >>= 1) {
        if ((bits & 1u) != 0)
            value *= scales[k];
    }
    return value;
}

inline constexpr Amount kLargestAmount
    = ScaleByPowerOfTwo(2 - ScaleByPowerOfTwo(1, 1 - kAmountDigits), kAmountMaxExponent - 1);
inline constexpr Amount kSmallestNormalAmount = ScaleByPowerOfTwo(1, kAmountMinExponent - 1);
inline constexpr Amount kSmallestSubnormalAmount = ScaleByPowerOfTwo(1, kAmountMinExponent - kAmountDigits);

// No NaN ever arises here (0 / 0 is caught before it is computed), so anything beyond the
// largest finite value is an infinity.
constexpr bool IsInfinite(Amount value) { return value > kLargestAmount || value < -kLargestAmount; }

} // namespace costing::detail

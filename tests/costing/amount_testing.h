// What the costing tests know of Amount's format, worked out apart from costing/, so that every
// suite runs on each format: x87 extended, binary128 and double.
#pragma once

#include "costing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A row whose outcome differs between the formats gives one per format, x87 first, and only the
// machine's own is compiled: a literal beyond double's range would not be.
#if COSTING_AMOUNT_DIGITS == 64
#define BY_FORMAT(x87, binary128, binary64) x87
#elif COSTING_AMOUNT_DIGITS == 113
#define BY_FORMAT(x87, binary128, binary64) binary128
#else
#define BY_FORMAT(x87, binary128, binary64) binary64
#endif

namespace amount_testing {

using costing::Amount;
using costing::kAmountDigits;
using costing::kAmountMaxExponent;
using costing::kAmountMinExponent;

inline constexpr const char* kFormatName = BY_FORMAT("x87 extended", "binary128", "double");

// 2^exponent, one exact halving or doubling at a time.
constexpr Amount PowerOfTwo(long long exponent)
{
    Amount power = 1;
    for (; exponent > 0; --exponent)
        power *= 2;
    for (; exponent < 0; ++exponent)
        power /= 2;
    return power;
}

// Binary exponents of the last significand bit of every subnormal, and of the largest Amounts.
inline constexpr long long kSubnormalUnit = kAmountMinExponent - kAmountDigits;
inline constexpr long long kLargestUnit = kAmountMaxExponent - kAmountDigits;

inline constexpr Amount kLargest = (PowerOfTwo(kAmountDigits) - 1) * PowerOfTwo(kLargestUnit);
inline constexpr Amount kSmallestNormal = PowerOfTwo(kAmountMinExponent - 1);
inline constexpr Amount kSmallestSubnormal = PowerOfTwo(kSubnormalUnit);

inline bool IsInfinite(Amount value) { return value > kLargest || value < -kLargest; }

// 1 / -0 is the negative infinity.
inline bool SignBit(Amount value) { return value < 0 || (value == 0 && 1 / value < 0); }

// x87 keeps its 80 bits in 12 or 16 bytes, the rest of them undefined.
inline constexpr std::size_t kValueBytes = kAmountDigits == 64 ? 10 : sizeof(Amount);

// The value and its bytes, since neither gtest nor iostreams can print a __float128.
inline std::string Describe(Amount value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (", static_cast<double>(value));
    std::string described = text;
    unsigned char bytes[sizeof(Amount)];
    std::memcpy(bytes, &value, sizeof bytes);
    for (std::size_t k = kValueBytes; k-- > 0;) {
        std::snprintf(text, sizeof text, "%02x", bytes[k]);
        described += text;
    }
    return described + ")";
}

// Equal in every bit of the format: the sign of a zero counts, and so does the one encoding
// x87 expects of each value.
inline testing::AssertionResult SameAmount(
    const char* actualExpression, const char* expectedExpression, Amount actual, Amount expected)
{
    if (std::memcmp(&actual, &expected, kValueBytes) == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actualExpression << " is " << Describe(actual) << ", "
                                       << expectedExpression << " is " << Describe(expected);
}

// The C library's reading of a text with a point, in the locale the test process starts in
// ("C"). glibc rounds correctly in every format, MinGW-w64 away from the subnormals.
inline double LibraryReading(const char* text, double) { return std::strtod(text, nullptr); }
inline long double LibraryReading(const char* text, long double) { return std::strtold(text, nullptr); }
// __float128 is read by glibc alone: WebAssembly's C library (musl) knows the type but has no
// strtof128, and there Amount is long double.
#if defined(__FLOAT128__) && defined(__GLIBC__)
inline __float128 LibraryReading(const char* text, __float128) { return strtof128(text, nullptr); }
#endif
inline Amount LibraryReading(const std::string& text) { return LibraryReading(text.c_str(), Amount {}); }

// An Amount constant written in decimal, AMOUNT(0.1), rounded by the compiler where Amount is a
// standard type. A __float128 literal needs a GCC extension, so there glibc reads it.
#if COSTING_AMOUNT_DIGITS == DBL_MANT_DIG
#define AMOUNT(literal) literal
#elif COSTING_AMOUNT_DIGITS == LDBL_MANT_DIG
#define AMOUNT(literal) literal##L
#else
#define AMOUNT(literal) LibraryReading(#literal)
#endif

} // namespace amount_testing

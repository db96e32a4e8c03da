#include "costing.h"
#include "exact_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>

using costing::Amount;
using costing::ReadAmount;
using costing::TFailure;

namespace {

// The costings promise extended precision; a port where long double is narrower must know.
TEST(AmountPlatform, LongDoubleIsX87Extended)
{
    EXPECT_EQ(std::numeric_limits<Amount>::digits, 64);
    EXPECT_EQ(std::numeric_limits<Amount>::max_exponent, 16384);
    EXPECT_TRUE(std::numeric_limits<Amount>::has_denorm == std::denorm_present);
}

// The short path of field reading and every costing need the x87 unit to round to all 64
// bits; a run-time library that sets it to 53, as Microsoft's does, would lose the last 11.
TEST(AmountPlatform, ArithmeticRoundsToAll64Bits)
{
    volatile Amount one = 1;
    volatile Amount lastBit = std::numeric_limits<Amount>::epsilon();
    EXPECT_NE(one + lastBit, one);
    EXPECT_EQ(one / 3 * 3, one);
}

std::string ConversionMessage(const std::string& text)
{
    return "'" + text + "' is not a valid floating point value";
}

void ExpectConversionFailure(const std::string& text, char separator)
{
    try {
        const Amount value = ReadAmount(text, separator);
        ADD_FAILURE() << "read " << static_cast<double>(value) << " from '" << text << "'";
    } catch (const TFailure& failure) {
        EXPECT_EQ(failure.message(), ConversionMessage(text));
    }
}

struct ReadCase {
    friend void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string text;
    char separator;
    Amount expected;
};

class ReadsValue : public testing::TestWithParam<ReadCase> { };

TEST_P(ReadsValue, ToTheNearestExtendedValue)
{
    const ReadCase& row = GetParam();
    const Amount value = ReadAmount(row.text, row.separator);
    EXPECT_EQ(value, row.expected) << row.text;
    EXPECT_EQ(std::signbit(value), std::signbit(row.expected)) << row.text;
}

const Amount kMax = std::numeric_limits<Amount>::max();
const Amount kSmallestNormal = std::numeric_limits<Amount>::min();
const Amount kSmallestSubnormal = std::numeric_limits<Amount>::denorm_min();

using exact_decimal::Exactly;
using exact_decimal::HalfwayAbove;
using exact_decimal::PlainText;

// Amounts below 2^-16382 are multiples of 2^-16445; written out exactly they take thousands
// of digits, and the halfway points between them one more bit.
constexpr long long kSubnormalUnit = -16445;
constexpr std::uint64_t kLargestSubnormal = (std::uint64_t {1} << 63) - 1;
// The largest finite Amount is (2^64 - 1) * 2^16320.
constexpr std::uint64_t kAllOnes = ~std::uint64_t {0};
constexpr long long kLargestUnit = 16320;

std::string WithComma(std::string text)
{
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// An exact text less one unit in its last digit, followed by nines: just below it.
std::string JustBelow(std::string text)
{
    std::size_t at = text.size();
    while (text[--at] == '0')
        text[at] = '9';
    --text[at];
    return text + (text.find('.') == std::string::npos ? ".999" : "999");
}

const ReadCase kReadCases[] = {
    {"CommaSeparatorWithSpaces", "  12,5  ", ',', 12.5L},
    {"PointSeparatorWithSpaces", "  12.5  ", '.', 12.5L},
    {"LoneSeparatorIsZero", ",", ',', 0.0L},
    {"MinusLoneSeparatorIsNegativeZero", "-,", ',', -0.0L},
    {"MinusZero", "-0", '.', -0.0L},
    {"LeadingSeparator", ",5", ',', 0.5L},
    {"TrailingSeparator", "5,", ',', 5.0L},
    {"LeadingZeros", "007", ',', 7.0L},
    {"Negative", "-4", ',', -4.0L},
    {"ExplicitPlus", "+4", ',', 4.0L},
    {"LowerExponent", "1e3", ',', 1000.0L},
    {"UpperSignedExponent", "1E+3", ',', 1000.0L},
    {"ExponentWithoutDigits", "1e", ',', 1.0L},
    {"NegativeExponent", "1e-2", ',', 0.01L},
    {"SeparatorThenExponent", ",e5", ',', 0.0L},
    {"ExponentZerosBeforeStop", "1e0000000000007", ',', 1e7L},
    {"ExponentStopsExactlyAt500", "1e500", ',', 1e500L},
    {"NegativeExponentStopsAt500", "1e-500", ',', 1e-500L},
    {"FractionShiftsExponent", "12,345e2", ',', 1234.5L},
    {"TenthRoundedOnce", "0,1", ',', 0.1L},
    {"SeventeenDigitPrice", "3,1415926535897932", ',', 3.1415926535897932L},
    {"ThirtyDigitsRoundOnce", "123456789012345678901234567890", ',', 123456789012345678901234567890.0L},
    {"HalfwayTiesToEven", "18446744073709551617", ',', 18446744073709551616.0L},
    {"JustAboveHalfwayRoundsUp", "18446744073709551617,000000000000000000001", ',', 18446744073709551618.0L},
    {"LargestFinite", "1,18973149535723176505e4932", ',', kMax},
    {"ManyDigitsWithinRange", "1" + std::string(4932, '0'), ',', 1e4932L},
    {"SmallestSubnormal", "2e-4951", ',', kSmallestSubnormal},
    {"BelowHalfSmallestSubnormalIsZero", "1e-4951", ',', 0.0L},
    {"NegativeUnderflowIsNegativeZero", "-1e-4951", ',', -0.0L},
    {"LongFractionUnderflowsToZero", "," + std::string(5000, '0') + "1", ',', 0.0L},
    {"TieAboveTwoToThe64PlusThreeRoundsUp", "18446744073709551619", ',', 18446744073709551620.0L},
};

// x87 also takes a significand of 2^63 with exponent field 0 as 2^-16382, so comparing
// values cannot tell; but its canonical bits, which other readers of them expect, have the
// exponent field 1.
TEST(ReadAmountBits, SubnormalRoundedUpToSmallestNormalHasItsCanonicalBits)
{
    const Amount value = ReadAmount(PlainText(HalfwayAbove(kLargestSubnormal, kSubnormalUnit)), '.');
    EXPECT_EQ(std::memcmp(&value, &kSmallestNormal, 10), 0);
}

INSTANTIATE_TEST_SUITE_P(FieldText, ReadsValue, testing::ValuesIn(kReadCases),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Texts of thousands of digits at the points where rounding changes, worked out only when
// their row runs: every test process would otherwise pay for all of them.
struct ExactBinaryCase {
    friend void PrintTo(const ExactBinaryCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string (*text)();
    char separator;
    Amount expected;
};

class ReadsExactBinaryValue : public testing::TestWithParam<ExactBinaryCase> { };

TEST_P(ReadsExactBinaryValue, ToTheNearestExtendedValue)
{
    const ExactBinaryCase& row = GetParam();
    const std::string text = row.text();
    EXPECT_EQ(ReadAmount(text, row.separator), row.expected) << row.name;
}

const ExactBinaryCase kExactBinaryCases[] = {
    {"SmallestSubnormalExactly", [] { return PlainText(Exactly(1, kSubnormalUnit)); }, '.',
        kSmallestSubnormal},
    {"HalfSmallestSubnormalTiesToZero", [] { return PlainText(HalfwayAbove(0, kSubnormalUnit)); }, '.', 0.0L},
    {"JustAboveHalfSmallestSubnormal", [] { return PlainText(HalfwayAbove(0, kSubnormalUnit)) + "000001"; },
        '.', kSmallestSubnormal},
    {"SubnormalTieRoundsUpToEven", [] { return WithComma(PlainText(HalfwayAbove(1, kSubnormalUnit))); }, ',',
        2 * kSmallestSubnormal},
    {"SubnormalTieRoundsDownToEven", [] { return PlainText(HalfwayAbove(2, kSubnormalUnit)); }, '.',
        2 * kSmallestSubnormal},
    {"JustBelowSubnormalTie", [] { return JustBelow(PlainText(HalfwayAbove(1, kSubnormalUnit))); }, '.',
        kSmallestSubnormal},
    {"AboveSubnormalTieBeyondAnyDigitKept",
        [] { return PlainText(HalfwayAbove(2, kSubnormalUnit)) + std::string(20000, '0') + "1"; }, '.',
        3 * kSmallestSubnormal},
    {"LargestSubnormalTieRoundsUpToSmallestNormal",
        [] { return PlainText(HalfwayAbove(kLargestSubnormal, kSubnormalUnit)); }, '.', kSmallestNormal},
    {"SmallestNormalExactly",
        [] { return WithComma(PlainText(Exactly(std::uint64_t {1} << 63, kSubnormalUnit))); }, ',',
        kSmallestNormal},
    {"LargestFiniteExactly", [] { return PlainText(Exactly(kAllOnes, kLargestUnit)); }, '.', kMax},
    {"JustBelowTieAboveLargestFinite",
        [] { return JustBelow(PlainText(HalfwayAbove(kAllOnes, kLargestUnit))); }, '.', kMax},
};

INSTANTIATE_TEST_SUITE_P(FieldText, ReadsExactBinaryValue, testing::ValuesIn(kExactBinaryCases),
    [](const testing::TestParamInfo<ExactBinaryCase>& info) { return info.param.name; });

TEST(ReadAmountOverflow, TieAboveLargestFiniteRoundsBeyondRange)
{
    ExpectConversionFailure(PlainText(HalfwayAbove(kAllOnes, kLargestUnit)), '.');
}

struct FailCase {
    friend void PrintTo(const FailCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string text;
    char separator;
};

class RejectsText : public testing::TestWithParam<FailCase> { };

TEST_P(RejectsText, WithTheWholeTextInTheMessage)
{
    ExpectConversionFailure(GetParam().text, GetParam().separator);
}

const FailCase kFailCases[] = {
    {"PointWhenSeparatorIsComma", "12.5", ','},
    {"CommaWhenSeparatorIsPoint", "12,5", '.'},
    {"Empty", "", ','},
    {"OnlySpaces", "   ", ','},
    {"SignAlone", "-", ','},
    {"PlusAlone", "+", ','},
    {"SpaceInsideDigits", "1 000", ','},
    {"TabAfterDigits", "1\t", ','},
    {"TabBeforeDigits", "\t1", ','},
    {"SignAfterSpace", "- 1", ','},
    {"TwoSeparators", "1,2,3", ','},
    {"ExponentAlone", "e5", ','},
    {"ExponentDigitLeftAfterStop", "1e5000", ','},
    {"NegativeExponentDigitLeftAfterStop", "1e-50000", ','},
    {"Hexadecimal", "0x10", ','},
    {"Infinity", "inf", ','},
    {"NotANumber", "nan", ','},
    {"CyrillicUnit", "12,5 руб", ','},
    {"JustAboveLargestFinite", "1,18973149535723176506e4932", ','},
    {"TwiceTheLargest", "2e4932", ','},
    {"ManyDigitsBeyondRange", "1" + std::string(4933, '0'), ','},
};

INSTANTIATE_TEST_SUITE_P(FieldText, RejectsText, testing::ValuesIn(kFailCases),
    [](const testing::TestParamInfo<FailCase>& info) { return info.param.name; });

TEST(CountEmptyFields, CountsOnlyZeroLengthTexts)
{
    const std::string_view texts[] = {"", " ", "1", "", ","};
    EXPECT_EQ(costing::CountEmptyFields(texts), 2u);
    EXPECT_EQ(costing::CountEmptyFields({}), 0u);
}

// Random bytes drawn mostly from the grammar's own alphabet reach every branch; whatever
// the text, reading either gives a value or fails with exactly the conversion message.
TEST(ReadAmountProperty, RandomBytesReadOrFailWithTheMessage)
{
    std::mt19937 random(20261215);
    const std::string alphabet = "0123456789 ,.eE+-\t";
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<std::size_t> fromAlphabet(0, alphabet.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = length(random); k > 0; --k) {
            text += pick(random) < 90 ? alphabet[fromAlphabet(random)] : static_cast<char>(anyByte(random));
        }
        try {
            const Amount value = ReadAmount(text, ',');
            EXPECT_FALSE(std::isnan(value) || std::isinf(value)) << text;
        } catch (const TFailure& failure) {
            ASSERT_EQ(failure.message(), ConversionMessage(text));
        }
    }
}

// strtold, in the "C" locale a test process starts in, rounds correctly here: glibc's always,
// MinGW-w64's (in the Windows build) away from the subnormals, which these texts never reach.
// Any text of the grammar with a point separator must read to the same extended value.
TEST(ReadAmountProperty, AgreesWithCorrectlyRoundedStrtold)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digitCount(1, 30);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-60, 60);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int integerDigits = digitCount(random);
        for (int k = 0; k < integerDigits; ++k)
            text += static_cast<char>('0' + digit(random));
        if (round % 2 == 0) {
            text += '.';
            for (int k = digitCount(random) % 8; k > 0; --k)
                text += static_cast<char>('0' + digit(random));
        }
        if (round % 3 == 0)
            text += "e" + std::to_string(exponent(random));
        EXPECT_EQ(ReadAmount(text, '.'), std::strtold(text.c_str(), nullptr)) << text;
    }
}

} // namespace

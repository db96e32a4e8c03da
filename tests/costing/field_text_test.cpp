#include "amount_testing.h"
#include "conversion_message.h"
#include "costing.h"
#include "exact_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>

using costing::Amount;
using costing::kAmountDigits;
using costing::ReadAmount;
using costing::TFailure;

using namespace amount_testing;

namespace {

// Each machine's widest binary format, as its architecture is known to have it: a port that
// fell back to a narrower type, or a compiler that described its types differently, must know.
TEST(AmountFormat, IsTheWidestTheMachineHas)
{
#if defined(__x86_64__) || defined(__i386__)
    constexpr int kWidest = 64;
#elif defined(__aarch64__) || defined(__s390x__) || defined(__riscv) || defined(__powerpc64__)               \
    || (defined(__mips__) && defined(__LP64__)) || defined(__wasm__)
    constexpr int kWidest = 113;
#elif defined(__arm__) || defined(__mips__)
    constexpr int kWidest = 53;
#else
    constexpr int kWidest = 0;
#endif
    std::cout << "Amount: " << kFormatName << ", a significand of " << kAmountDigits << " bits\n";
    if (kWidest == 0)
        GTEST_SKIP() << "no known widest format for this architecture";
    EXPECT_EQ(kAmountDigits, kWidest);
}

TEST(AmountFormat, RangeIsTheCompilers)
{
    using Limits = std::numeric_limits<Amount>;
    if (!Limits::is_specialized)
        GTEST_SKIP() << "std::numeric_limits knows nothing of " << kFormatName
                     << " here; reading agrees with the C library's at both ends of the range instead";
    EXPECT_EQ(Limits::digits, kAmountDigits);
    EXPECT_EQ(Limits::max_exponent, costing::kAmountMaxExponent);
    EXPECT_EQ(Limits::min_exponent, costing::kAmountMinExponent);
    EXPECT_TRUE(Limits::has_denorm == std::denorm_present);
    EXPECT_PRED_FORMAT2(SameAmount, Limits::max(), kLargest);
    EXPECT_PRED_FORMAT2(SameAmount, Limits::denorm_min(), kSmallestSubnormal);
}

// The short path of field reading and every costing need the arithmetic to round to all of
// Amount's bits; a run-time library that sets the x87 unit to 53, as Microsoft's does, would
// lose the last 11.
TEST(AmountFormat, ArithmeticRoundsToAllBits)
{
    volatile Amount one = 1;
    volatile Amount lastBit = PowerOfTwo(1 - kAmountDigits);
    EXPECT_NE(one + lastBit, one);
    EXPECT_EQ(one / 3 * 3, one);
}

void ExpectConversionFailure(const std::string& text, char separator)
{
    try {
        const Amount value = ReadAmount(text, separator);
        ADD_FAILURE() << "read " << Describe(value) << " from '" << text << "'";
    } catch (const TFailure& failure) {
        EXPECT_EQ(failure.message(), ConversionMessage(text));
    }
}

// What a text must read to; kBeyondRange for a text whose value overflows the format, which
// then fails like a malformed one.
using TReading = std::optional<Amount>;
constexpr std::nullopt_t kBeyondRange = std::nullopt;

void ExpectReading(const std::string& text, char separator, const TReading& expected)
{
    if (expected)
        EXPECT_PRED_FORMAT2(SameAmount, ReadAmount(text, separator), *expected) << text.substr(0, 200);
    else
        ExpectConversionFailure(text, separator);
}

struct ReadCase {
    friend void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string text;
    char separator;
    TReading expected;
};

class ReadsValue : public testing::TestWithParam<ReadCase> { };

TEST_P(ReadsValue, ToTheNearestAmount)
{
    ExpectReading(GetParam().text, GetParam().separator, GetParam().expected);
}

using exact_decimal::Exactly;
using exact_decimal::HalfwayAbove;
using exact_decimal::PlainText;
using exact_decimal::TDecimalNumber;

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

// Values that need rounding are the compiler's own reading of the same decimal literal; the
// texts at the ends of each format's range were chosen with Python's exact fractions: the
// largest finite value and the point halfway above it, half the smallest subnormal.
const ReadCase kReadCases[] = {
    {"CommaSeparatorWithSpaces", "  12,5  ", ',', 12.5},
    {"PointSeparatorWithSpaces", "  12.5  ", '.', 12.5},
    {"LoneSeparatorIsZero", ",", ',', 0.0},
    {"MinusLoneSeparatorIsNegativeZero", "-,", ',', -0.0},
    {"MinusZero", "-0", '.', -0.0},
    {"LeadingSeparator", ",5", ',', 0.5},
    {"TrailingSeparator", "5,", ',', 5.0},
    {"LeadingZeros", "007", ',', 7.0},
    {"Negative", "-4", ',', -4.0},
    {"ExplicitPlus", "+4", ',', 4.0},
    {"LowerExponent", "1e3", ',', 1000.0},
    {"UpperSignedExponent", "1E+3", ',', 1000.0},
    {"ExponentWithoutDigits", "1e", ',', 1.0},
    {"NegativeExponent", "1e-2", ',', AMOUNT(0.01)},
    {"SeparatorThenExponent", ",e5", ',', 0.0},
    {"ExponentZerosBeforeStop", "1e0000000000007", ',', 1e7},
    {"ExponentStopsExactlyAt500", "1e500", ',', BY_FORMAT(AMOUNT(1e500), AMOUNT(1e500), kBeyondRange)},
    {"NegativeExponentStopsAt500", "1e-500", ',', BY_FORMAT(AMOUNT(1e-500), AMOUNT(1e-500), 0.0)},
    {"FractionShiftsExponent", "12,345e2", ',', 1234.5},
    {"TenthRoundedOnce", "0,1", ',', AMOUNT(0.1)},
    {"SeventeenDigitPrice", "3,1415926535897932", ',', AMOUNT(3.1415926535897932)},
    {"ThirtyDigitsRoundOnce", "123456789012345678901234567890", ',',
        AMOUNT(123456789012345678901234567890.0)},
    {"LargestFinite",
        BY_FORMAT("1,18973149535723176505e4932", "1,18973149535723176508575932662800705e4932",
            "1,7976931348623158e308"),
        ',', kLargest},
    {"ManyDigitsWithinRange", "1" + std::string(BY_FORMAT(4932, 4932, 308), '0'), ',',
        BY_FORMAT(AMOUNT(1e4932), AMOUNT(1e4932), 1e308)},
    {"SmallestSubnormal", BY_FORMAT("2e-4951", "4e-4966", "3e-324"), ',', kSmallestSubnormal},
    {"BelowHalfSmallestSubnormalIsZero", BY_FORMAT("1e-4951", "3e-4966", "2e-324"), ',', 0.0},
    {"NegativeUnderflowIsNegativeZero", BY_FORMAT("-1e-4951", "-3e-4966", "-2e-324"), ',', -0.0},
    {"LongFractionUnderflowsToZero", "," + std::string(5000, '0') + "1", ',', 0.0},
};

INSTANTIATE_TEST_SUITE_P(FieldText, ReadsValue, testing::ValuesIn(kReadCases),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Texts of thousands of digits at the points where rounding changes, worked out at the format's
// own precision only when their row runs: every test process would otherwise pay for all of them.
struct ExactBinaryCase {
    friend void PrintTo(const ExactBinaryCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string (*text)();
    TReading expected;
};

class ReadsExactBinaryValue : public testing::TestWithParam<ExactBinaryCase> { };

// A text that holds a comma is read with the comma as its separator.
TEST_P(ReadsExactBinaryValue, ToTheNearestAmount)
{
    const std::string text = GetParam().text();
    ExpectReading(text, text.find(',') == std::string::npos ? '.' : ',', GetParam().expected);
}

// Significands: 2^(digits - 1), the top bit alone; one more; the largest subnormal's, and the
// largest finite value's.
TDecimalNumber TopBit() { return TDecimalNumber::PowerOfTwo(kAmountDigits - 1); }
TDecimalNumber TopBitPlusOne()
{
    TDecimalNumber significand = TopBit();
    significand.MultiplyAdd(1, 1);
    return significand;
}
TDecimalNumber LargestSubnormal() { return TDecimalNumber::Ones(kAmountDigits - 1); }
TDecimalNumber AllOnes() { return TDecimalNumber::Ones(kAmountDigits); }

const Amount kTwoToTheDigits = PowerOfTwo(kAmountDigits);

const ExactBinaryCase kExactBinaryCases[] = {
    // 2^digits + 1, halfway between 2^digits and the next Amount: 18446744073709551617 on x87.
    {"HalfwayTiesToEven", [] { return PlainText(HalfwayAbove(TopBit(), 1)); }, kTwoToTheDigits},
    {"JustAboveHalfwayRoundsUp",
        [] { return PlainText(HalfwayAbove(TopBit(), 1)) + ",000000000000000000001"; }, kTwoToTheDigits + 2},
    {"TieAboveTwoToTheDigitsPlusThreeRoundsUp", [] { return PlainText(HalfwayAbove(TopBitPlusOne(), 1)); },
        kTwoToTheDigits + 4},
    {"SmallestSubnormalExactly", [] { return PlainText(Exactly(TDecimalNumber(1), kSubnormalUnit)); },
        kSmallestSubnormal},
    {"HalfSmallestSubnormalTiesToZero",
        [] { return PlainText(HalfwayAbove(TDecimalNumber(0), kSubnormalUnit)); }, 0.0},
    {"JustAboveHalfSmallestSubnormal",
        [] { return PlainText(HalfwayAbove(TDecimalNumber(0), kSubnormalUnit)) + "000001"; },
        kSmallestSubnormal},
    {"SubnormalTieRoundsUpToEven",
        [] { return WithComma(PlainText(HalfwayAbove(TDecimalNumber(1), kSubnormalUnit))); },
        2 * kSmallestSubnormal},
    {"SubnormalTieRoundsDownToEven",
        [] { return PlainText(HalfwayAbove(TDecimalNumber(2), kSubnormalUnit)); }, 2 * kSmallestSubnormal},
    {"JustBelowSubnormalTie",
        [] { return JustBelow(PlainText(HalfwayAbove(TDecimalNumber(1), kSubnormalUnit))); },
        kSmallestSubnormal},
    {"AboveSubnormalTieBeyondAnyDigitKept",
        [] {
            return PlainText(HalfwayAbove(TDecimalNumber(2), kSubnormalUnit)) + std::string(20000, '0') + "1";
        },
        3 * kSmallestSubnormal},
    // x87 would also take the significand 2^63 with exponent field 0 as this value, but its
    // canonical bits, which other readers of them expect, have the exponent field 1.
    {"LargestSubnormalTieRoundsUpToSmallestNormal",
        [] { return PlainText(HalfwayAbove(LargestSubnormal(), kSubnormalUnit)); }, kSmallestNormal},
    {"SmallestNormalExactly", [] { return WithComma(PlainText(Exactly(TopBit(), kSubnormalUnit))); },
        kSmallestNormal},
    {"LargestFiniteExactly", [] { return PlainText(Exactly(AllOnes(), kLargestUnit)); }, kLargest},
    {"JustBelowTieAboveLargestFinite",
        [] { return JustBelow(PlainText(HalfwayAbove(AllOnes(), kLargestUnit))); }, kLargest},
    {"TieAboveLargestFiniteRoundsBeyondRange",
        [] { return PlainText(HalfwayAbove(AllOnes(), kLargestUnit)); }, kBeyondRange},
};

INSTANTIATE_TEST_SUITE_P(FieldText, ReadsExactBinaryValue, testing::ValuesIn(kExactBinaryCases),
    [](const testing::TestParamInfo<ExactBinaryCase>& info) { return info.param.name; });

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
    {"JustAboveLargestFinite",
        BY_FORMAT("1,18973149535723176506e4932", "1,18973149535723176508575932662800708e4932",
            "1,7976931348623159e308"),
        ','},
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
            EXPECT_TRUE(value == value && !IsInfinite(value)) << text;
        } catch (const TFailure& failure) {
            ASSERT_EQ(failure.message(), ConversionMessage(text));
        }
    }
}

// The C library's reading, in the "C" locale a test process starts in, rounds correctly here:
// glibc's always, MinGW-w64's (in the Windows build) away from the subnormals, which these
// texts never reach. Any text of the grammar with a point separator must read alike.
TEST(ReadAmountProperty, AgreesWithTheCLibrarysCorrectlyRoundedReading)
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
        EXPECT_PRED_FORMAT2(SameAmount, ReadAmount(text, '.'), LibraryReading(text)) << text;
    }
}

} // namespace

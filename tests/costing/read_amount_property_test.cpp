// A million random field texts read by ReadAmount and by glibc's conversion to Amount's type
// (strtold, strtod or strtof128), which rounds correctly for any number of digits: both must
// give the same value, or both overflow. The texts crowd where reading is hard: subnormals,
// exact ties and the texts just beside them, the ends of the range, long digit strings, leading
// and trailing zeros, written exponents, both separators. Built only where glibc is, or musl,
// emscripten's C library, which also rounds correctly (see CMakeLists.txt).
#include "amount_testing.h"
#include "costing.h"
#include "exact_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>

#if !defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#error "glibc's or musl's correctly rounded conversions are the reference here"
#endif

using exact_decimal::TDecimalNumber;
using exact_decimal::TDecimalValue;

using namespace amount_testing;

namespace {

// A million in all unless VELMOR_PROPERTY_TEXTS says otherwise (the sanitizer build runs
// fewer), in halves that two cores check at once.
constexpr int kParts = 2;
int TextsPerPart()
{
    const char* const count = std::getenv("VELMOR_PROPERTY_TEXTS");
    return (count != nullptr ? std::atoi(count) : 1000000) / kParts;
}

// The decades at the ends of the range: of half the smallest subnormal, and of the power of
// two just beyond the largest Amount. x87: -4951 and 4933.
const auto kLowestDecade
    = static_cast<long long>(std::floor(static_cast<double>(kSubnormalUnit - 1) * std::log10(2.0)));
const auto kHighestDecade = static_cast<long long>(std::ceil(kAmountMaxExponent * std::log10(2.0)));

class TTextMaker {
public:
    explicit TTextMaker(std::uint64_t seed)
        : random_(seed)
    {
    }

    // A text of the field grammar and the separator it uses.
    std::pair<std::string, char> Next()
    {
        const int kind = Below(100);
        TDecimalValue value;
        if (kind < 30)
            value = Everyday();
        else if (kind < 50)
            value = AnyScale(Between(1, 40));
        else if (kind < 62)
            value = NearTheEnds(Between(1, 40));
        else if (kind < 72)
            value = Below(50) == 0 ? AnyScale(Between(41, 13000)) : NearTheEnds(Between(41, 600));
        else
            value = NearABinaryValue();
        const char separator = Below(2) == 0 ? ',' : '.';
        return {Write(value, separator), separator};
    }

private:
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
    long long Between(long long low, long long high)
    {
        return std::uniform_int_distribution<long long>(low, high)(random_);
    }

    // count digits, the first and the last not zero.
    std::string Digits(long long count)
    {
        std::string digits;
        for (long long k = 0; k < count; ++k)
            digits += static_cast<char>('0' + Below(10));
        digits.front() = static_cast<char>('1' + Below(9));
        digits.back() = static_cast<char>('1' + Below(9));
        return digits;
    }

    // Prices and weights as people type them, mostly on the short exact path.
    TDecimalValue Everyday()
    {
        const long long count = Between(1, 21);
        return {Digits(count), Between(-count - 6, 6)};
    }

    // Anywhere from far below the smallest subnormal to far beyond the largest Amount.
    TDecimalValue AnyScale(long long count)
    {
        return {Digits(count), Between(kLowestDecade - 14, kHighestDecade + 12) - count};
    }

    // The decades of the subnormals, the smallest normals and the largest Amounts.
    TDecimalValue NearTheEnds(long long count)
    {
        const long long decade = Below(2) == 0 ? Between(kLowestDecade - 2, kLowestDecade + 22)
                                               : Between(kHighestDecade - 8, kHighestDecade + 2);
        return {Digits(count), decade - count};
    }

    // start followed by count random bits.
    TDecimalNumber RandomBits(TDecimalNumber start, long long count)
    {
        for (; count > 0; count -= 16) {
            const auto bits = static_cast<unsigned>(std::min(count, 16LL));
            start.MultiplyAdd(1u << bits, static_cast<std::uint32_t>(random_() & ((1u << bits) - 1)));
        }
        return start;
    }
    TDecimalNumber TopBitAndRandom() { return RandomBits(TDecimalNumber(1), kAmountDigits - 1); }

    // An Amount itself, or the point halfway to the next, or a text just beside either:
    // where a reading that rounds wrongly, or loses a far digit, gives itself away.
    TDecimalValue NearABinaryValue()
    {
        long long unit = 0;
        TDecimalNumber significand(0);
        // The ends of the range take thousands of digits: a few hundred texts of each.
        const int region = Below(1000);
        if (region < 3) { // the subnormals, fewer bits so that small ones come up often
            unit = kSubnormalUnit;
            significand = RandomBits(TDecimalNumber(0), kAmountDigits - Between(1, kAmountDigits - 1));
        } else if (region < 5) { // the smallest normals
            unit = kSubnormalUnit;
            significand = TopBitAndRandom();
        } else if (region < 10) { // the largest Amounts, and the tie above the largest
            unit = kLargestUnit;
            significand = Below(2) == 0 ? TDecimalNumber::Ones(kAmountDigits) : TopBitAndRandom();
        } else if (region < 200) { // integers just beyond 2^digits, as 2^64 + 1 is on x87
            unit = Between(0, 3);
            significand = TopBitAndRandom();
        } else { // anywhere in between, where the powers are quick to work out
            unit = Between(-400, 400);
            significand = TopBitAndRandom();
        }
        const bool halfway = Below(3) != 0 || significand.IsZero();
        TDecimalValue value = BinaryValue(significand, unit, halfway);
        switch (Below(4)) {
        case 0: // a little above: a 1 after zeros, at times beyond every digit kept
            AppendAfterZeros(value, '1');
            break;
        case 1: // a little below
            Decrement(value);
            AppendAfterZeros(value, '9');
            break;
        case 2: // cut short: near it, on either side
            CutShort(
                value, static_cast<std::size_t>(Between(1, static_cast<long long>(value.digits.size()))));
            break;
        default:
            break;
        }
        return value;
    }

    void AppendAfterZeros(TDecimalValue& value, char digit)
    {
        const long long zeros = Between(0, Below(200) == 0 ? 12000 : 30);
        value.digits += std::string(static_cast<std::size_t>(zeros), '0') + digit;
        value.exponent -= zeros + 1;
    }

    // One unit less in the last digit.
    static void Decrement(TDecimalValue& value)
    {
        std::size_t at = value.digits.size();
        while (value.digits[--at] == '0')
            value.digits[at] = '9';
        --value.digits[at];
        if (value.digits.front() == '0')
            value.digits.erase(0, 1);
    }

    static void CutShort(TDecimalValue& value, std::size_t kept)
    {
        value.exponent += static_cast<long long>(value.digits.size() - kept);
        value.digits.resize(kept);
    }

    // significand * 2^unit, or the point halfway above it, exactly.
    TDecimalValue BinaryValue(const TDecimalNumber& significand, long long unit, bool halfway)
    {
        const long long twoExponent = halfway ? unit - 1 : unit;
        const TDecimalNumber& power = Power(twoExponent);
        TDecimalNumber multiple = power.Times(significand);
        if (halfway) {
            multiple.MultiplyAdd(2, 0);
            multiple.Add(power);
        }
        return {multiple.Digits(), twoExponent >= 0 ? 0 : twoExponent};
    }

    // 2^twoExponent as a whole number times 10^min(twoExponent, 0), kept once worked out.
    const TDecimalNumber& Power(long long twoExponent)
    {
        auto found = powers_.find(twoExponent);
        if (found == powers_.end()) {
            TDecimalNumber power(1);
            power.MultiplyByPower(twoExponent >= 0 ? 2 : 5, twoExponent >= 0 ? twoExponent : -twoExponent);
            found = powers_.emplace(twoExponent, std::move(power)).first;
        }
        return found->second;
    }

    // The value as a field text: the point anywhere, inside the digits or among added zeros,
    // a written exponent making up the difference, spaces and a sign around.
    std::string Write(const TDecimalValue& value, char separator)
    {
        const auto count = static_cast<long long>(value.digits.size());
        // value = 0.d1..dn * 10^decade
        const long long decade = count + value.exponent;
        long long written = Below(3) == 0 ? 0 : Between(-4999, 4999);
        long long before = decade - written; // digits before the separator, zeros included
        if (before < -40 || before > count + 40) {
            before = Between(-3, count + 3);
            written = std::clamp(decade - before, -4999LL, 4999LL);
            before = decade - written;
        }
        std::string mantissa;
        if (before <= 0) {
            mantissa = std::string(static_cast<std::size_t>(Below(3)), '0') + separator
                + std::string(static_cast<std::size_t>(-before), '0') + value.digits;
        } else if (before >= count) {
            mantissa = value.digits + std::string(static_cast<std::size_t>(before - count), '0');
            if (Below(2) == 0)
                mantissa += separator;
        } else {
            mantissa = value.digits;
            mantissa.insert(static_cast<std::size_t>(before), 1, separator);
        }
        if (Below(4) == 0)
            mantissa.insert(0, static_cast<std::size_t>(Between(1, 5)), '0');
        if (Below(4) == 0 && mantissa.find(separator) != std::string::npos)
            mantissa.append(static_cast<std::size_t>(Between(1, 5)), '0');

        std::string text(static_cast<std::size_t>(Below(8) == 0 ? Between(1, 3) : 0), ' ');
        const int sign = Below(4);
        text += sign == 0 ? "-" : sign == 1 ? "+" : "";
        text += mantissa;
        if (written != 0 || Below(8) == 0) {
            text += Below(2) == 0 ? 'e' : 'E';
            text += written < 0 ? "-" : Below(3) == 0 ? "+" : "";
            text += std::string(static_cast<std::size_t>(Below(4) == 0 ? Between(1, 3) : 0), '0');
            text += std::to_string(written < 0 ? -written : written);
        }
        text.append(static_cast<std::size_t>(Below(8) == 0 ? Between(1, 3) : 0), ' ');
        return text;
    }

    std::mt19937_64 random_;
    std::map<long long, TDecimalNumber> powers_;
};

// The C library reads a point, in the "C" locale the test process starts in; it skips leading
// spaces and stops at trailing ones, as the field grammar reads them.
Amount Reference(std::string text, char separator)
{
    std::replace(text.begin(), text.end(), separator, '.');
    return LibraryReading(text);
}

class ReadAmountAgainstTheCLibrary : public testing::TestWithParam<int> { };

TEST_P(ReadAmountAgainstTheCLibrary, RandomTexts)
{
    TTextMaker maker(20261215 + static_cast<std::uint64_t>(GetParam()));
    int mismatches = 0;
    const int texts = TextsPerPart();
    for (int round = 0; round < texts && mismatches < 10; ++round) {
        const auto [text, separator] = maker.Next();
        const Amount expected = Reference(text, separator);
        try {
            // Every bit of the format, so that a value in a non-canonical x87 encoding fails too.
            const testing::AssertionResult same
                = SameAmount("ReadAmount", "the C library's", costing::ReadAmount(text, separator), expected);
            mismatches += same ? 0 : 1;
            EXPECT_TRUE(same) << "from '" << text.substr(0, 200) << "' of " << text.size() << " characters";
        } catch (const costing::TFailure& failure) {
            mismatches += IsInfinite(expected) ? 0 : 1;
            EXPECT_TRUE(IsInfinite(expected)) << failure.message().substr(0, 200);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Part, ReadAmountAgainstTheCLibrary, testing::Range(0, kParts));

} // namespace

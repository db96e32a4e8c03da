#include "amount_format.h"
#include "costing.h"
#include "nearest_amount.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace costing {
namespace {

// Exponent digits stop being read once their value reaches this, so "1e5000" leaves a
// digit behind and fails instead of being taken as some huge power.
constexpr int kExponentStop = 500;

// The largest n for which base^n < 2^kAmountDigits. Rounding is monotonic and 2^kAmountDigits
// is an Amount, so the comparison holds after rounding exactly when it holds before.
constexpr int LargestPowerBelowSignificandRange(int base)
{
    const Amount limit = detail::ScaleByPowerOfTwo(1, kAmountDigits);
    int exponent = 0;
    for (Amount power = base; power < limit; power *= base)
        ++exponent;
    return exponent;
}

// A whole number of up to kFastDigits digits is an Amount exactly, and so is every power of
// ten up to 10^kFastPower (its odd part 5^kFastPower needs no more bits than Amount has).
// Within those bounds one multiplication or division rounds once, which is exactly the
// correctly rounded result; it relies on the arithmetic rounding to all of Amount's bits, as a
// test checks. Every other text takes the exact path. The digits are gathered in 64 bits,
// hence at most 19 of them.
//   x87: 19 digits, 10^27     binary128: 19 digits, 10^48     double: 15 digits, 10^22
constexpr auto kFastDigits = static_cast<std::size_t>(std::min(19, LargestPowerBelowSignificandRange(10)));
constexpr int kFastPower = LargestPowerBelowSignificandRange(5);

constexpr std::array<Amount, kFastPower + 1> MakePowersOfTen()
{
    std::array<Amount, kFastPower + 1> powers {};
    Amount power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}
constexpr auto kPowersOfTen = MakePowersOfTen();

[[noreturn]] void FailConversion(std::string_view text)
{
    throw TFailure("'" + std::string(text) + "' is not a valid floating point value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a field text, split by the separator, and the exponent after them.
struct TDecimalText {
    std::string_view integerDigits;
    std::string_view fractionDigits;
    long long exponent = 0;
    bool negative = false;
};

// The field grammar, left to right; false for any text outside it.
bool ParseDecimalText(std::string_view text, char separator, TDecimalText& parsed)
{
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    const auto takeDigits = [&] {
        const std::size_t start = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        return text.substr(start, at - start);
    };

    skipSpaces();
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        parsed.negative = text[at++] == '-';
    parsed.integerDigits = takeDigits();
    bool hasSeparator = false;
    if (at < text.size() && text[at] == separator) {
        hasSeparator = true;
        ++at;
        parsed.fractionDigits = takeDigits();
    }
    if (parsed.integerDigits.empty() && !hasSeparator)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negativeExponent = text[at++] == '-';
        while (at < text.size() && IsDigit(text[at]) && parsed.exponent < kExponentStop)
            parsed.exponent = parsed.exponent * 10 + (text[at++] - '0');
        if (negativeExponent)
            parsed.exponent = -parsed.exponent;
    }
    skipSpaces();
    return at == text.size();
}

// |value| of digits d1..dn times 10^exponent, or infinity beyond Amount.
Amount Magnitude(const detail::TDigits& digits, long long exponent)
{
    if (digits.size() > kFastDigits || exponent < -kFastPower || exponent > kFastPower)
        return detail::NearestAmount(digits, exponent);
    std::uint64_t whole = 0;
    for (std::size_t k = 0; k < digits.size(); ++k)
        whole = whole * 10 + static_cast<std::uint64_t>(digits[k] - '0');
    const auto significand = static_cast<Amount>(whole);
    return exponent >= 0 ? significand * kPowersOfTen[static_cast<std::size_t>(exponent)]
                         : significand / kPowersOfTen[static_cast<std::size_t>(-exponent)];
}

} // namespace

Amount ReadAmount(std::string_view text, char decimalSeparator)
{
    TDecimalText parsed;
    if (!ParseDecimalText(text, decimalSeparator, parsed))
        FailConversion(text);

    const detail::TDigits digits {parsed.integerDigits, parsed.fractionDigits};
    const std::size_t digitCount = digits.size();

    // Leading and trailing zeros carry no digits of the value, only its scale.
    std::size_t first = 0;
    while (first < digitCount && digits[first] == '0')
        ++first;
    if (first == digitCount)
        return parsed.negative ? -Amount {0} : Amount {0};
    std::size_t last = digitCount;
    while (digits[last - 1] == '0')
        --last;
    const long long exponent = parsed.exponent - static_cast<long long>(parsed.fractionDigits.size())
        + static_cast<long long>(digitCount - last);

    const Amount magnitude = Magnitude(digits.Slice(first, last), exponent);
    if (detail::IsInfinite(magnitude))
        FailConversion(text);
    return parsed.negative ? -magnitude : magnitude;
}

std::size_t CountEmptyFields(std::span<const std::string_view> texts)
{
    std::size_t empty = 0;
    for (const std::string_view text : texts)
        empty += text.empty() ? 1 : 0;
    return empty;
}

} // namespace costing

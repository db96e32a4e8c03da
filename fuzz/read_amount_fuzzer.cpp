// libFuzzer target for everything a field text can reach: ReadAmount, both costings fed the
// same text in every field, and the money text of whatever total they stored.
//
// Input: the first byte chooses the decimal separator, the rest is the field text. Bit 1 of
// that byte decides, so a seed starting with ',' reads with a comma and one starting with '.'
// with a full stop, and every byte value the fuzzer tries is one of the two.

#include "cartridge_inputs.h"
#include "costing.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// A wrong answer must stop the run as surely as a sanitizer report does; libFuzzer saves the
// input that got here.
void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The failure of a text that is not a number, written here apart from costing/ as the fuzzer's
// own expectation of it.
std::string ConversionMessage(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid floating point value";
}

bool IsArithmeticMessage(const std::string& message)
{
    return message == "Floating point division by zero" || message == "Invalid floating point operation"
        || message == "Floating point overflow";
}

// The C library's correctly rounded reading of a text ReadAmount accepted, as an independent
// reference: with the separator turned into '.', an accepted text is also valid for strtold,
// which ignores a bare trailing "e" or "e+" just as ReadAmount reads it as exponent 0.
long double ReferenceValue(std::string_view text, char separator)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t {});
    Require(cLocale != locale_t {});
    std::string canonical(text);
    for (char& c : canonical) {
        if (c == separator)
            c = '.';
    }
    return strtold_l(canonical.c_str(), nullptr, cLocale);
}

bool StartsWithMinus(std::string_view text)
{
    const std::size_t sign = text.find_first_not_of(' ');
    return sign != std::string_view::npos && text[sign] == '-';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The field rules written out once more, apart from costing/, as a second opinion on which
// texts are well formed: spaces, sign, digits with at most one separator (at least one of
// the two present), an exponent whose digits are read until its value reaches 500, spaces.
bool IsFieldText(std::string_view text, char separator)
{
    std::size_t at = 0;
    const auto skip = [&](auto accepts) {
        while (at < text.size() && accepts(text[at]))
            ++at;
    };
    const auto isSign = [](char c) { return c == '+' || c == '-'; };
    skip([](char c) { return c == ' '; });
    if (at < text.size() && isSign(text[at]))
        ++at;
    const std::size_t mantissa = at;
    skip(IsDigit);
    if (at < text.size() && text[at] == separator) {
        ++at;
        skip(IsDigit);
    }
    if (at == mantissa)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && isSign(text[at]))
            ++at;
        for (int exponent = 0; at < text.size() && IsDigit(text[at]) && exponent < 500; ++at)
            exponent = exponent * 10 + (text[at] - '0');
    }
    skip([](char c) { return c == ' '; });
    return at == text.size();
}

void CheckReadAmount(std::string_view text, char separator)
{
    const bool wellFormed = IsFieldText(text, separator);
    long double value = 0;
    try {
        value = costing::ReadAmount(text, separator);
    } catch (const costing::TFailure& failure) {
        Require(failure.message() == ConversionMessage(text));
        // A well-formed text fails only when its value is beyond extended precision.
        Require(!wellFormed || std::isinf(ReferenceValue(text, separator)));
        return;
    }
    Require(wellFormed);
    Require(std::isfinite(value));
    // Correct rounding, once, is ReadAmount's contract; the sign follows the text even for a
    // zero ("-," is negative zero).
    Require(std::fabs(value) == std::fabs(ReferenceValue(text, separator)));
    Require(std::signbit(value) == StartsWithMinus(text));
}

// The money text of a stored total read back must be the total to 15 significant digits: a
// relative error of at most half a unit in the 15th digit.
void CheckMoneyText(double total, char separator)
{
    const std::string money = costing::FormatRoubles(total, separator);
    constexpr std::string_view kRoubles = " руб.";
    Require(money.size() > kRoubles.size() && money.ends_with(kRoubles));
    const std::string_view number = std::string_view(money).substr(0, money.size() - kRoubles.size());
    const long double readBack = costing::ReadAmount(number, separator);
    if (total == 0) {
        Require(number == "0");
        return;
    }
    const long double exact = total;
    Require(std::fabs(readBack - exact) <= 5.000001e-15L * std::fabs(exact));
}

template <class Input, class Stored, class Cost>
void CheckCosting(const Input& input, char separator, Stored& stored, Cost cost, std::string_view text)
{
    try {
        cost(input, separator, stored);
    } catch (const costing::TFailure& failure) {
        Require(failure.message() == ConversionMessage(text) || IsArithmeticMessage(failure.message()));
    }
    // Stored values are finite whether the calculation finished or stopped part way.
    Require(std::isfinite(stored.total) && std::isfinite(stored.powderCost));
    CheckMoneyText(stored.total, separator);
    CheckMoneyText(stored.powderCost, separator);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char separator = (data[0] & 2) != 0 ? '.' : ',';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    CheckReadAmount(text, separator);

    // The same text in every field, however many a window has.
    const auto everyField = [text](std::string_view) { return text; };
    const costing::TShotCartridgeInput shot = calculators::ShotCartridgeInput(everyField);
    costing::TShotCartridgeCost shotStored;
    CheckCosting(shot, separator, shotStored, costing::CostShotCartridge, text);
    Require(std::isfinite(shotStored.shotCost));
    CheckMoneyText(shotStored.shotCost, separator);

    const costing::TBulletCartridgeInput bullet = calculators::BulletCartridgeInput(everyField);
    costing::TBulletCartridgeCost bulletStored;
    CheckCosting(bullet, separator, bulletStored, costing::CostBulletCartridge, text);

    // Any finite double can be a total, not only the few a single repeated field produces.
    if (text.size() >= sizeof(double)) {
        double total = 0;
        std::memcpy(&total, text.data(), sizeof total);
        if (std::isfinite(total))
            CheckMoneyText(total, separator);
    }
    return 0;
}

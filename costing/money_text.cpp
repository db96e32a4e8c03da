#include "costing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <version>

namespace costing {
namespace {

constexpr int kSignificantDigits = 15;
constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;

// A positive value as 0.d1..dn x 10^exponent, n <= 15, dn != 0.
struct TRoundedDigits {
    std::string digits;
    int exponent = 0;
};

// Rounds half up on the 16th significant digit of the double's EXACT decimal value, as
// opposed to the shortest or correctly rounded forms printf and to_chars give.
TRoundedDigits RoundToSignificantDigits(double magnitude)
{
    // A double's lowest set bit is at or above 2^(e - 53), so that many fraction digits
    // in fixed notation hold its exact value; to_chars then writes it without rounding.
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    const int fractionDigits = std::clamp(53 - binaryExponent, 0, 1074);
    char exact[1100];
#ifdef __cpp_lib_to_chars
    const auto written
        = std::to_chars(exact, std::end(exact), magnitude, std::chars_format::fixed, fractionDigits);
    const std::string_view text(exact, static_cast<std::size_t>(written.ptr - exact));
#else
    // No floating-point to_chars in this standard library (libc++ 13, in Debian's emscripten for
    // the web page). Its C library is musl, whose printf writes the same exact digits when asked
    // for that many, with a point in every locale; the money text tests run there under Node.
    const int written = std::snprintf(exact, sizeof exact, "%.*f", fractionDigits, magnitude);
    const std::string_view text(exact, static_cast<std::size_t>(written));
#endif

    const std::size_t point = std::min(text.find('.'), text.size());
    std::string all(text.substr(0, point));
    if (point < text.size())
        all.append(text.substr(point + 1));
    const std::size_t first = all.find_first_not_of('0');
    int exponent = static_cast<int>(point) - static_cast<int>(first);

    std::uint64_t leading = 0;
    for (std::size_t k = first; k < first + kSignificantDigits; ++k)
        leading = leading * 10 + static_cast<std::uint64_t>(k < all.size() ? all[k] - '0' : 0);
    const std::size_t sixteenth = first + kSignificantDigits;
    if (sixteenth < all.size() && all[sixteenth] >= '5')
        ++leading;
    if (leading == kTenTo15) {
        leading /= 10;
        ++exponent;
    }

    TRoundedDigits rounded {std::to_string(leading), exponent};
    rounded.digits.erase(rounded.digits.find_last_not_of('0') + 1);
    return rounded;
}

void AppendFixed(std::string& out, const TRoundedDigits& rounded, char separator)
{
    const auto& digits = rounded.digits;
    if (rounded.exponent <= 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-rounded.exponent), '0');
        out += digits;
        return;
    }
    const auto integerLength = static_cast<std::size_t>(rounded.exponent);
    if (digits.size() <= integerLength) {
        out += digits;
        out.append(integerLength - digits.size(), '0');
        return;
    }
    out.append(digits, 0, integerLength);
    out += separator;
    out.append(digits, integerLength);
}

void AppendScientific(std::string& out, const TRoundedDigits& rounded, char separator)
{
    out += rounded.digits.front();
    if (rounded.digits.size() > 1) {
        out += separator;
        out.append(rounded.digits, 1);
    }
    out += 'E';
    const int power = rounded.exponent - 1;
    if (power < 0)
        out += '-';
    out += std::to_string(std::abs(power));
}

} // namespace

std::string FormatRoubles(double total, char decimalSeparator)
{
    std::string out;
    if (total == 0) {
        out += '0';
    } else {
        if (total < 0)
            out += '-';
        const TRoundedDigits rounded = RoundToSignificantDigits(std::fabs(total));
        if (rounded.exponent >= -3 && rounded.exponent <= 15)
            AppendFixed(out, rounded, decimalSeparator);
        else
            AppendScientific(out, rounded, decimalSeparator);
    }
    out += " руб.";
    return out;
}

} // namespace costing

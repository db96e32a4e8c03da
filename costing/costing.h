// The cost price of one hand-loaded cartridge: field texts in, money text and verdict out.
//
// Standard C++ only, so the windows can be swapped and the numbers tested on their own.
// Field reading uses no C library conversion or locale either: its decimal-to-binary
// rounding is the program's own, so a text reads to the same value on every platform.
// Nothing here keeps state between calls: the caller owns the stored values and the
// decimal separator.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace costing {

// Every field enters a calculation as an Amount: the machine's widest binary floating type,
// chosen here from the compiler's own description of its types, so that no build setting can
// choose wrongly.
//   x87 extended, 64-bit significand: long double on x86-64, i386 and MinGW;
//   IEEE binary128, 113 bits: long double on aarch64, s390x, mips64el and riscv64;
//   IEEE binary128 as GCC's __float128 on ppc64el, whose long double (IBM's pair of doubles) has
//     only double's exponent range and a precision that varies with the value;
//   double, 53 bits, where nothing wider exists: armhf, armel, mipsel.
// Its format, as std::numeric_limits would give it if it knew __float128: a significand of
// kAmountDigits bits, the largest finite value just below 2^kAmountMaxExponent, the smallest
// normal one 2^(kAmountMinExponent - 1), subnormals below. COSTING_AMOUNT_DIGITS tells the
// preprocessor the same.
#if LDBL_MANT_DIG == 64 || LDBL_MANT_DIG == 113
using Amount = long double;
#define COSTING_AMOUNT_DIGITS LDBL_MANT_DIG
inline constexpr int kAmountMaxExponent = LDBL_MAX_EXP;
inline constexpr int kAmountMinExponent = LDBL_MIN_EXP;
#elif defined(__FLOAT128__)
using Amount = __float128;
#define COSTING_AMOUNT_DIGITS __FLT128_MANT_DIG__
inline constexpr int kAmountMaxExponent = __FLT128_MAX_EXP__;
inline constexpr int kAmountMinExponent = __FLT128_MIN_EXP__;
#else
using Amount = double;
#define COSTING_AMOUNT_DIGITS DBL_MANT_DIG
inline constexpr int kAmountMaxExponent = DBL_MAX_EXP;
inline constexpr int kAmountMinExponent = DBL_MIN_EXP;
#endif
inline constexpr int kAmountDigits = COSTING_AMOUNT_DIGITS;

// The only failure type. message() is the text the user reads, without a final full stop,
// byte for byte: a field text may hold a NUL, which what() would cut short.
class TFailure : public std::runtime_error {
public:
    explicit TFailure(std::string message)
        : std::runtime_error(message)
        , message_(std::move(message))
    {
    }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// Reads a field text: spaces (code 32), an optional sign, digits with at most one
// decimalSeparator, an optional exponent ("e"/"E", optional sign, digits read until their
// value reaches 500), spaces, end. At least one digit or the separator must be present.
// The value is correctly rounded, once, to Amount; below the smallest subnormal it is zero.
// Throws TFailure("'<text>' is not a valid floating point value") for any other text and for
// a value beyond Amount's range. Independent of the C library and of any locale.
//   " 12,5 " with ',' -> 12.5     "12.5" with ',' -> throws     "," -> 0     "-," -> -0
//   "1e" -> 1     "1E+3" -> 1000     "1 000" -> throws     "1e5000" -> throws (digit left over)
Amount ReadAmount(std::string_view text, char decimalSeparator);

// How many of the texts are empty; a text of spaces is not empty.
std::size_t CountEmptyFields(std::span<const std::string_view> texts);

// A stored total as money text: 15 significant digits of the double's exact value, rounded
// half up on the 16th digit, trailing zeros dropped; fixed notation for 1e-4 <= |x| < 1e15
// (after rounding), otherwise d.dddE[-]x; then " руб.". Zero of either sign is "0".
//   7.9 with ',' -> "7,9 руб."     1e-5 -> "1E-5 руб."     1e15 - 0.5 -> "1E15 руб."
std::string FormatRoubles(double total, char decimalSeparator);

struct TColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const TColour&, const TColour&) = default;
};
inline constexpr TColour kBlack {0, 0, 0};
inline constexpr TColour kGreen {0, 128, 0};
inline constexpr TColour kRed {255, 0, 0};

// The verdict line's text (UTF-8) and colour; warning is set when the shot cartridge is so
// dear that its window also shows the red warning line.
struct TVerdict {
    std::string_view text;
    TColour colour;
    bool warning = false;
};

// The field texts of a shot cartridge, read lazily in the costing's own order.
struct TShotCartridgeInput {
    std::string_view shotPricePerKg; // roubles per kilogram of shot or buckshot
    std::string_view shotChargeGrams;
    std::string_view powderCanPrice; // roubles per can
    std::string_view powderInCanGrams;
    std::string_view powderChargeGrams;
    std::string_view wadPrice; // wads and shot cups of one cartridge
    std::string_view primerPrice;
    std::string_view casePrice;
};

// Stored values, each rounded to double when stored. The caller keeps them from one
// calculation to the next; a failed calculation leaves what it had stored before failing.
struct TShotCartridgeCost {
    double shotCost = 0;
    double powderCost = 0;
    double total = 0;
};

// Reads and computes in this order, so the first bad field met is the one reported:
//   shot charge, shot price           -> shotCost = charge * (pricePerKg / 1000)
//   powder charge, can price, in can  -> powderCost = (charge * canPrice) / inCan
//   primer, wad, case                 -> total = primer + wad + case + powderCost + shotCost
// Throws TFailure from ReadAmount, or "Floating point division by zero", "Invalid floating
// point operation" (0 / 0), "Floating point overflow" (beyond Amount, or beyond double when
// stored). Example: the worked shot cartridge of examples/cartridges.json, which a test costs.
void CostShotCartridge(const TShotCartridgeInput& input, char decimalSeparator, TShotCartridgeCost& stored);

// total <= 8 green "Супер цена!"; <= 15 black "Хорошая цена"; <= 25 red "Дороговато..";
// above 25 red "Слишком дорого!" with the warning.
TVerdict ShotCartridgeVerdict(double total);

// The field texts of a bullet cartridge.
struct TBulletCartridgeInput {
    std::string_view bulletPrice;
    std::string_view wadPrice; // wads and cushion wads of one cartridge
    std::string_view powderCanPrice;
    std::string_view powderInCanGrams;
    std::string_view primerPrice;
    std::string_view casePrice;
    std::string_view powderChargeGrams;
};

struct TBulletCartridgeCost {
    double powderCost = 0;
    double total = 0;
};

// Reads and computes in this order:
//   powder charge, can price, in can  -> powderCost = (charge * canPrice) / inCan
//   bullet, wad, primer, case         -> total = bullet + wad + primer + case + powderCost
// Failures as for CostShotCartridge. Example: the worked bullet cartridge of
// examples/cartridges.json, which a test costs.
void CostBulletCartridge(
    const TBulletCartridgeInput& input, char decimalSeparator, TBulletCartridgeCost& stored);

// total <= 15 green "Отличная цена!"; <= 40 black "Нормально..."; <= 55 red "Дороговато...";
// above 55 red "Слишком дорого!".
TVerdict BulletCartridgeVerdict(double total);

} // namespace costing

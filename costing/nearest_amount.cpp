#include "nearest_amount.h"

#include "amount_format.h"
#include "big_number.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace costing::detail {
namespace {

// A significand as a whole number: 64 bits hold x87's and double's; binary128's 113 take GCC's
// 128-bit integer, which every machine with binary128 has.
#if COSTING_AMOUNT_DIGITS > 64
__extension__ typedef unsigned __int128 TSignificand;
#else
using TSignificand = std::uint64_t;
#endif
constexpr long long kDigits = kAmountDigits;
constexpr TSignificand kTopBit = TSignificand {1} << (kDigits - 1);
constexpr TSignificand kAllOnes = kTopBit | (kTopBit - 1);

// Binary exponents of the significand's top bit for the largest and the smallest normal
// Amounts, and of the last bit of every subnormal one.
constexpr long long kMaxTopExponent = kAmountMaxExponent - 1;
constexpr long long kMinNormalExponent = kAmountMinExponent - 1;
constexpr long long kSubnormalUnit = kAmountMinExponent - kAmountDigits;

// log10(2) and log10(5) a little too large, in units of 10^-5: they only ever widen the
// bounds below, which is safe.
constexpr long long kLog10Of2 = 30103;
constexpr long long kLog10Of5 = 69898;
constexpr long long kLog10Unit = 100000;
constexpr long long FloorDivide(long long dividend, long long divisor)
{
    return dividend / divisor - (dividend % divisor < 0 ? 1 : 0);
}

// n digits times 10^exponent lies in [10^(n+exponent-1), 10^(n+exponent)). From the decade
// kOverflowDecade + 1 on it is at least 2^kAmountMaxExponent, beyond the largest Amount and the
// point halfway to the next power of two; below kZeroDecade it is under half the smallest
// subnormal. Beyond these decades no digit can change the outcome.
//   x87: 4933 and -4951     binary128: 4933 and -4966     double: 309 and -324
constexpr long long kOverflowDecade = -FloorDivide(-kAmountMaxExponent * kLog10Of2, kLog10Unit);
constexpr long long kZeroDecade = FloorDivide((kSubnormalUnit - 1) * kLog10Of2, kLog10Unit);

// Forty digits pin a value to within 10^-39 of itself, far finer than the 2^-113 between two
// binary128 Amounts: a longer text almost always rounds like its first forty digits and like
// them plus one unit in the last, and then needs no more of its digits.
constexpr std::size_t kBracketDigits = 40;

// The points where rounding changes, halfway between two neighbouring Amounts (the extremes
// included: half the smallest subnormal, and halfway from the largest finite Amount to
// 2^kAmountMaxExponent), are odd * 2^j with odd < 2^(kDigits + 1) and j >= kSubnormalUnit - 1,
// so at most kKeptDigits significant digits long: odd * 5^-j in decimal. Digits beyond these
// can only say "a little more than the digits kept", which one more digit 1 says exactly, so
// every text's work stays bounded.
//   x87: 11515     binary128: 11564     double: 768
constexpr std::size_t kKeptDigits = static_cast<std::size_t>(
    FloorDivide((kDigits + 1) * kLog10Of2 + (1 - kSubnormalUnit) * kLog10Of5, kLog10Unit) + 1);

// The widest power of five a reading asks for: down to kZeroDecade - kKeptDigits - 1 (the
// final 1 that stands for dropped digits), and up to kOverflowDecade.
static_assert(-kZeroDecade + static_cast<long long>(kKeptDigits) + 1 < (1LL << TBigNumber::kPowerOfFiveBits)
    && kOverflowDecade < (1LL << TBigNumber::kPowerOfFiveBits));

// The first count digits as one whole number.
TBigNumber WholeNumber(const TDigits& digits, std::size_t count)
{
    constexpr std::size_t kChunkDigits = 9; // 10^9 < 2^32
    constexpr std::array<std::uint32_t, kChunkDigits + 1> kSmallPowersOfTen
        = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    TBigNumber whole;
    for (std::size_t start = 0; start < count; start += kChunkDigits) {
        const std::size_t end = std::min(count, start + kChunkDigits);
        std::uint32_t chunk = 0;
        for (std::size_t k = start; k < end; ++k)
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[k] - '0');
        whole.MultiplyAdd(kSmallPowersOfTen[end - start], chunk);
    }
    return whole;
}

// A positive value as everything rounding needs: its leading kDigits bits (top bit set), the
// next bit, and whether any bit after that is set. The value is head * 2^(topExponent -
// kDigits + 1) plus less than one unit of head's last bit.
struct TLeadingBits {
    TSignificand head = 0;
    bool roundBit = false;
    bool sticky = false;
    long long topExponent = 0;
};

// number * 2^scale.
TLeadingBits LeadingBits(const TBigNumber& number, long long scale)
{
    const auto length = static_cast<long long>(number.BitLength());
    TLeadingBits bits;
    for (long long position = length - 1; position >= length - kDigits; --position)
        bits.head = (bits.head << 1) | (number.Bit(position) ? 1u : 0u);
    bits.roundBit = number.Bit(length - kDigits - 1);
    bits.sticky = number.AnyBitBelow(length - kDigits - 1);
    bits.topExponent = length - 1 + scale;
    return bits;
}

// number / powerOfFive * 2^scale, for numbers of any sizes.
TLeadingBits QuotientBits(TBigNumber number, TBigNumber powerOfFive, long long scale)
{
    // The quotient keeps at least the significand's bits and the bit to round by; whatever the
    // division leaves over only tells whether more follows. The divisor is shifted to a whole
    // number of limbs, as the division needs, and far enough for a long number that the
    // quotient stays that short.
    constexpr long long kQuotientBits = kDigits + 1;
    const auto gap
        = static_cast<long long>(number.BitLength()) - static_cast<long long>(powerOfFive.BitLength());
    long long divisorShift = std::max(0LL, gap - kQuotientBits);
    divisorShift += (32 - (static_cast<long long>(powerOfFive.BitLength()) + divisorShift) % 32) % 32;
    const long long numberShift = std::max(0LL, kQuotientBits - (gap - divisorShift));
    number.ShiftLeft(static_cast<std::size_t>(numberShift));
    powerOfFive.ShiftLeft(static_cast<std::size_t>(divisorShift));
    bool inexact = false;
    const TBigNumber quotient = Divide(std::move(number), powerOfFive, inexact);
    TLeadingBits bits = LeadingBits(quotient, scale + divisorShift - numberShift);
    bits.sticky = bits.sticky || inexact;
    return bits;
}

// whole * 10^exponent, where powerOfFive is 5^|exponent|.
TLeadingBits ScaledBits(const TBigNumber& whole, long long exponent, const TBigNumber& powerOfFive)
{
    if (exponent >= 0)
        return LeadingBits(Multiply(whole, powerOfFive), exponent);
    return QuotientBits(whole, powerOfFive, exponent);
}

// A value rounded to an Amount, as the whole number significand times 2^exponent, or beyond
// the largest one. Each value has one such form, so two can be compared without building
// the Amounts.
struct TRounded {
    TSignificand significand = 0;
    long long exponent = kSubnormalUnit;
    bool infinite = false;
    friend bool operator==(const TRounded&, const TRounded&) = default;
};
constexpr TRounded kBeyondLargest {0, 0, true};

bool RoundsUp(bool roundBit, bool sticky, TSignificand kept)
{
    return roundBit && (sticky || (kept & 1u) != 0);
}

TRounded RoundNormal(const TLeadingBits& bits)
{
    TRounded rounded {bits.head, bits.topExponent - (kDigits - 1)};
    if (RoundsUp(bits.roundBit, bits.sticky, bits.head)) {
        if (rounded.significand == kAllOnes) {
            rounded.significand = kTopBit;
            ++rounded.exponent;
        } else {
            ++rounded.significand;
        }
    }
    if (rounded.exponent + (kDigits - 1) > kMaxTopExponent)
        return kBeyondLargest;
    return rounded;
}

// Below 2^kMinNormalExponent the significand's last bit stays at 2^kSubnormalUnit, so it keeps
// fewer bits of head and the rest join the rounding. Rounding up may carry into the top bit:
// that is the smallest normal value, in the same form as a normal one.
TRounded RoundSubnormal(const TLeadingBits& bits)
{
    const long long dropped = kMinNormalExponent - bits.topExponent;
    if (dropped > kDigits)
        return {};
    const TSignificand kept = dropped == kDigits ? 0 : bits.head >> dropped;
    const bool roundBit = ((bits.head >> (dropped - 1)) & 1u) != 0;
    const TSignificand below = bits.head & ((TSignificand {1} << (dropped - 1)) - 1);
    const bool sticky = below != 0 || bits.roundBit || bits.sticky;
    return {kept + (RoundsUp(roundBit, sticky, kept) ? 1u : 0u)};
}

TRounded Round(const TLeadingBits& bits)
{
    return bits.topExponent >= kMinNormalExponent ? RoundNormal(bits) : RoundSubnormal(bits);
}

Amount ToAmount(const TRounded& rounded)
{
    if (rounded.infinite)
        return kLargestAmount * 2;
    return ScaleByPowerOfTwo(static_cast<Amount>(rounded.significand), rounded.exponent);
}

// All digits up to kKeptDigits, and a final 1 standing for any further ones.
TRounded ExactNearest(const TDigits& digits, long long exponent)
{
    const std::size_t kept = std::min(digits.size(), kKeptDigits);
    TBigNumber whole = WholeNumber(digits, kept);
    exponent += static_cast<long long>(digits.size() - kept);
    if (kept < digits.size()) {
        whole.MultiplyAdd(10, 1);
        --exponent;
    }
    const TBigNumber powerOfFive = TBigNumber::PowerOfFive(static_cast<std::uint64_t>(std::abs(exponent)));
    return Round(ScaledBits(whole, exponent, powerOfFive));
}

// The value lies strictly between its first kBracketDigits digits and those plus one unit
// in the last; rounding is monotonic, so where both bounds round alike the value does too.
TRounded BracketedNearest(const TDigits& digits, long long exponent)
{
    const long long boundExponent = exponent + static_cast<long long>(digits.size() - kBracketDigits);
    const TBigNumber powerOfFive
        = TBigNumber::PowerOfFive(static_cast<std::uint64_t>(std::abs(boundExponent)));
    TBigNumber bound = WholeNumber(digits, kBracketDigits);
    const TRounded below = Round(ScaledBits(bound, boundExponent, powerOfFive));
    bound.MultiplyAdd(1, 1);
    if (Round(ScaledBits(bound, boundExponent, powerOfFive)) == below)
        return below;
    return ExactNearest(digits, exponent);
}

} // namespace

Amount NearestAmount(const TDigits& digits, long long exponent)
{
    const long long decade = static_cast<long long>(digits.size()) + exponent;
    if (decade > kOverflowDecade)
        return ToAmount(kBeyondLargest);
    if (decade < kZeroDecade)
        return 0;
    return ToAmount(
        digits.size() > kBracketDigits ? BracketedNearest(digits, exponent) : ExactNearest(digits, exponent));
}

} // namespace costing::detail

#include "nearest_amount.h"

#include "big_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace costing::detail {
namespace {

// The result is written bit by bit in the x87 80-bit layout (64-bit significand with an
// explicit integer bit, 15-bit exponent biased by 16383, sign; little-endian, as every x87
// machine is). A long double of any other layout must not compile here.
static_assert(std::numeric_limits<Amount>::digits == 64 && std::numeric_limits<Amount>::max_exponent == 16384
    && std::numeric_limits<Amount>::min_exponent == -16381 && sizeof(Amount) >= 10);

constexpr int kExponentBias = 16383;
constexpr long long kMaxExponent = 16383; // of the top significand bit, 2^16383
constexpr long long kMinNormalExponent = -16382;
constexpr std::uint64_t kIntegerBit = std::uint64_t {1} << 63;

// n digits times 10^exponent lies in [10^(n+exponent-1), 10^(n+exponent)). The largest
// Amount is about 1.19e4932 and half the smallest subnormal, 2^-16446, about 1.82e-4951, so
// beyond these decades no digit can change the outcome.
constexpr long long kOverflowDecade = 4933;
constexpr long long kZeroDecade = -4951;

// Forty digits pin a value to within 10^-39 of itself, far finer than the 2^-64 between two
// Amounts: a longer text almost always rounds like its first forty digits and like them plus
// one unit in the last, and then needs no more of its digits.
constexpr std::size_t kBracketDigits = 40;

// The points where rounding changes, halfway between two neighbouring Amounts (the extremes
// included: half the smallest subnormal, and halfway from the largest finite Amount to
// 2^16384), are odd * 2^j with odd < 2^65 and j >= -16446, so at most 11515 significant
// digits long. Digits beyond 11520 can only say "a little more than the digits kept", which
// one more digit 1 says exactly, so every text's work stays bounded.
constexpr std::size_t kKeptDigits = 11520;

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

// A positive value as everything rounding needs: its leading 64 bits (top bit set), the next
// bit, and whether any bit after that is set. The value is head * 2^(topExponent - 63) plus
// less than one unit of head's last bit.
struct TLeadingBits {
    std::uint64_t head = 0;
    bool roundBit = false;
    bool sticky = false;
    long long topExponent = 0;
};

// number * 2^scale.
TLeadingBits LeadingBits(const TBigNumber& number, long long scale)
{
    const auto length = static_cast<long long>(number.BitLength());
    TLeadingBits bits;
    for (long long position = length - 1; position >= length - 64; --position)
        bits.head = (bits.head << 1) | (number.Bit(position) ? 1u : 0u);
    bits.roundBit = number.Bit(length - 65);
    bits.sticky = number.AnyBitBelow(length - 65);
    bits.topExponent = length - 1 + scale;
    return bits;
}

// number / powerOfFive * 2^scale, for numbers of any sizes.
TLeadingBits QuotientBits(TBigNumber number, TBigNumber powerOfFive, long long scale)
{
    // The quotient keeps at least 65 bits, the significand and the bit to round by; whatever
    // the division leaves over only tells whether more follows. The divisor is shifted to a
    // whole number of limbs, as the division needs, and far enough for a long number that the
    // quotient stays that short.
    constexpr long long kQuotientBits = 65;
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

Amount FromFields(std::uint64_t significand, unsigned biasedExponent)
{
    std::array<unsigned char, sizeof(Amount)> image {};
    for (std::size_t k = 0; k < 8; ++k)
        image[k] = static_cast<unsigned char>(significand >> (8 * k));
    image[8] = static_cast<unsigned char>(biasedExponent & 0xFFu);
    image[9] = static_cast<unsigned char>(biasedExponent >> 8);
    return std::bit_cast<Amount>(image);
}

bool RoundsUp(bool roundBit, bool sticky, std::uint64_t kept)
{
    return roundBit && (sticky || (kept & 1u) != 0);
}

Amount RoundNormal(const TLeadingBits& bits)
{
    std::uint64_t significand = bits.head;
    long long exponent = bits.topExponent;
    if (RoundsUp(bits.roundBit, bits.sticky, significand)) {
        ++significand;
        if (significand == 0) {
            significand = kIntegerBit;
            ++exponent;
        }
    }
    if (exponent > kMaxExponent)
        return std::numeric_limits<Amount>::infinity();
    return FromFields(significand, static_cast<unsigned>(exponent + kExponentBias));
}

// Below 2^-16382 the significand's last bit stays 2^-16445, so it keeps fewer bits of head
// and the rest join the rounding. Rounding up may carry into the integer bit: that is the
// smallest normal value, whose exponent field is 1.
Amount RoundSubnormal(const TLeadingBits& bits)
{
    const long long dropped = kMinNormalExponent - bits.topExponent;
    if (dropped > 64)
        return 0;
    const std::uint64_t kept = dropped == 64 ? 0 : bits.head >> dropped;
    const bool roundBit = ((bits.head >> (dropped - 1)) & 1u) != 0;
    const std::uint64_t below = bits.head & ((std::uint64_t {1} << (dropped - 1)) - 1);
    const bool sticky = below != 0 || bits.roundBit || bits.sticky;
    const std::uint64_t significand = kept + (RoundsUp(roundBit, sticky, kept) ? 1 : 0);
    return FromFields(significand, (significand & kIntegerBit) != 0 ? 1 : 0);
}

Amount Round(const TLeadingBits& bits)
{
    return bits.topExponent >= kMinNormalExponent ? RoundNormal(bits) : RoundSubnormal(bits);
}

// All digits up to kKeptDigits, and a final 1 standing for any further ones.
Amount ExactNearest(const TDigits& digits, long long exponent)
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
Amount BracketedNearest(const TDigits& digits, long long exponent)
{
    const long long boundExponent = exponent + static_cast<long long>(digits.size() - kBracketDigits);
    const TBigNumber powerOfFive
        = TBigNumber::PowerOfFive(static_cast<std::uint64_t>(std::abs(boundExponent)));
    TBigNumber bound = WholeNumber(digits, kBracketDigits);
    const Amount below = Round(ScaledBits(bound, boundExponent, powerOfFive));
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
        return std::numeric_limits<Amount>::infinity();
    if (decade < kZeroDecade)
        return 0;
    if (digits.size() > kBracketDigits)
        return BracketedNearest(digits, exponent);
    return ExactNearest(digits, exponent);
}

} // namespace costing::detail

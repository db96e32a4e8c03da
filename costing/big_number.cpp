/*
 * Does long-hand integer arithmetic on vectors of 32-bit limbs, least significant first, widening
 * each product to 64 bits so that no carry is lost. Operations that may leave zero limbs on top
 * trim them before returning, because the bit length, equality and the size test in Divide all
 * rely on a nonzero top limb. PowerOfFive is built on Multiply. Divide works in its own copy of
 * the numerator, which shrinks in place to the remainder.
 */
#include "big_number.h"

#include <algorithm>
#include <array>
#include <bit>

namespace costing::detail {
namespace {

constexpr int kLimbBits = 32;
constexpr std::uint64_t kLimbMask = 0xFFFFFFFFu;

std::uint32_t Low(std::uint64_t value) { return static_cast<std::uint32_t>(value & kLimbMask); }

} // namespace

// Multiplies together the squares picked by the exponent's set bits: for 6 (binary 110) that is
// 5^2 * 5^4 = 25 * 625 = 15625. Bits from kPowerOfFiveBits up are not looked at, so the caller
// must keep the exponent below that limit.
TBigNumber TBigNumber::PowerOfFive(std::uint64_t exponent)
{
    // 5^(2^k), worked out once: a power of thousands of bits is then a few long products,
    // where multiplying by one limb at a time would pass over it hundreds of times.
    static const std::array<TBigNumber, kPowerOfFiveBits> squares = [] {
        std::array<TBigNumber, kPowerOfFiveBits> powers;
        powers[0].limbs_.push_back(5);
        for (std::size_t k = 1; k < powers.size(); ++k)
            powers[k] = Multiply(powers[k - 1], powers[k - 1]);
        return powers;
    }();
    TBigNumber power;
    power.limbs_.push_back(1);
    for (std::size_t k = 0; k < squares.size(); ++k) {
        if (((exponent >> k) & 1u) != 0)
            power = Multiply(power, squares[k]);
    }
    return power;
}

// With factor 10 this appends a decimal digit: 12 becomes 12 * 10 + 3 = 123. On zero, which has no
// limbs, the loop does nothing and the addend becomes the number.
void TBigNumber::MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
{
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
        // At most (2^32 - 1)^2 + (2^32 - 1), which is below 2^64, so the carry always fits one
        // limb.
        const std::uint64_t product = std::uint64_t {limb} * factor + carry;
        limb = Low(product);
        carry = product >> kLimbBits;
    }
    if (carry != 0)
        limbs_.push_back(Low(carry));
    // Matters when factor is 0, which turns every limb into zero.
    DropLeadingZeros();
}

void TBigNumber::ShiftLeft(std::size_t bits)
{
    // Zero must stay empty; the insert below would give it zero limbs.
    if (limbs_.empty())
        return;
    const auto bitShift = static_cast<unsigned>(bits % kLimbBits);
    // Skipped for whole-limb shifts, since shifting a 32-bit limb right by 32 is undefined.
    if (bitShift != 0) {
        limbs_.push_back(0);
        // Runs from the top down so that each limb takes its high bits from a lower neighbour not
        // yet shifted.
        for (std::size_t k = limbs_.size() - 1; k > 0; --k)
            limbs_[k] = (limbs_[k] << bitShift) | (limbs_[k - 1] >> (kLimbBits - bitShift));
        limbs_[0] <<= bitShift;
        DropLeadingZeros();
    }
    // A shift by 70 moves the bits by 6 above and adds two zero limbs here.
    limbs_.insert(limbs_.begin(), bits / kLimbBits, 0);
}

std::size_t TBigNumber::BitLength() const
{
    if (limbs_.empty())
        return 0;
    return (limbs_.size() - 1) * kLimbBits + static_cast<std::size_t>(std::bit_width(limbs_.back()));
}

bool TBigNumber::Bit(long long position) const
{
    if (position < 0)
        return false;
    const auto limb = static_cast<std::size_t>(position / kLimbBits);
    return limb < limbs_.size() && ((limbs_[limb] >> (position % kLimbBits)) & 1u) != 0;
}

bool TBigNumber::AnyBitBelow(long long position) const
{
    if (position <= 0 || limbs_.empty())
        return false;
    // Clamped, so a position beyond the top limb checks the whole number and skips the partial
    // limb.
    const auto wholeLimbs = std::min(static_cast<std::size_t>(position / kLimbBits), limbs_.size());
    if (std::any_of(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(wholeLimbs),
            [](std::uint32_t limb) { return limb != 0; }))
        return true;
    // Position 35 covers limb 0 whole and the low 3 bits of limb 1, mask 7.
    const auto partBits = static_cast<unsigned>(position % kLimbBits);
    return wholeLimbs < limbs_.size() && partBits != 0
        && (limbs_[wholeLimbs] & ((std::uint32_t {1} << partBits) - 1)) != 0;
}

void TBigNumber::DropLeadingZeros()
{
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

TBigNumber Multiply(const TBigNumber& left, const TBigNumber& right)
{
    TBigNumber product;
    product.limbs_.assign(left.limbs_.size() + right.limbs_.size(), 0);
    for (std::size_t i = 0; i < left.limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < right.limbs_.size(); ++j) {
            // The largest possible sum is exactly 2^64 - 1, so adding both the earlier partial
            // product and the carry cannot overflow.
            const std::uint64_t sum
                = std::uint64_t {left.limbs_[i]} * right.limbs_[j] + product.limbs_[i + j] + carry;
            product.limbs_[i + j] = Low(sum);
            carry = sum >> kLimbBits;
        }
        // No earlier row has reached this limb, so it is set, not added to.
        product.limbs_[i + right.limbs_.size()] = Low(carry);
    }
    product.DropLeadingZeros();
    return product;
}

// Knuth's algorithm D (The Art of Computer Programming, vol. 2, 4.3.1), in the form of
// Hacker's Delight's divmnu: one quotient limb per step, estimated from the top two limbs of
// what remains and the divisor's top limb, then corrected.
TBigNumber Divide(TBigNumber numerator, const TBigNumber& divisor, bool& inexact)
{
    const std::vector<std::uint32_t>& v = divisor.limbs_;
    std::vector<std::uint32_t>& u = numerator.limbs_;
    const std::size_t m = v.size();
    TBigNumber quotient;
    // A numerator with fewer limbs is smaller than the divisor: the quotient is zero and the whole
    // numerator is the remainder.
    if (u.size() < m) {
        inexact = !u.empty();
        return quotient;
    }
    const std::size_t n = u.size();
    // Gives the first step a top limb to read at u[j + m]. Dividing 2^32 by 2^31, the steps yield
    // 0 and then 2.
    u.push_back(0);
    quotient.limbs_.assign(n - m + 1, 0);
    for (std::size_t j = n - m + 1; j-- > 0;) {
        const std::uint64_t top = (std::uint64_t {u[j + m]} << kLimbBits) | u[j + m - 1];
        std::uint64_t estimate = top / v[m - 1];
        std::uint64_t rest = top % v[m - 1];
        while (
            estimate > kLimbMask || (m > 1 && estimate * v[m - 2] > ((rest << kLimbBits) | u[j + m - 2]))) {
            --estimate;
            rest += v[m - 1];
            // Once rest needs more than 32 bits the test above can no longer hold, and shifting
            // rest would lose its top bits.
            if (rest > kLimbMask)
                break;
        }
        // Subtract estimate * divisor from the limbs it lines up with.
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < m; ++i) {
            const std::uint64_t product = estimate * v[i];
            const std::int64_t difference
                = std::int64_t {u[i + j]} - borrow - static_cast<std::int64_t>(product & kLimbMask);
            u[i + j] = Low(static_cast<std::uint64_t>(difference));
            // The shift of a negative difference stays negative, so subtracting it adds what was
            // borrowed to the product's high half.
            borrow = static_cast<std::int64_t>(product >> kLimbBits) - (difference >> kLimbBits);
        }
        const std::int64_t difference = std::int64_t {u[j + m]} - borrow;
        u[j + m] = Low(static_cast<std::uint64_t>(difference));
        // Still one too large (rare: about 2 in 2^32 steps): add the divisor back once.
        if (difference < 0) {
            --estimate;
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < m; ++i) {
                const std::uint64_t sum = std::uint64_t {u[i + j]} + v[i] + carry;
                u[i + j] = Low(sum);
                carry = sum >> kLimbBits;
            }
            // The carry out of this limb is dropped on purpose: it cancels the borrow that made
            // the difference negative.
            u[j + m] = Low(u[j + m] + carry);
        }
        quotient.limbs_[j] = Low(estimate);
    }
    // Only the low m limbs can still hold a remainder; those above have been reduced to zero.
    inexact = std::any_of(
        u.begin(), u.begin() + static_cast<std::ptrdiff_t>(m), [](std::uint32_t limb) { return limb != 0; });
    quotient.DropLeadingZeros();
    return quotient;
}

} // namespace costing::detail

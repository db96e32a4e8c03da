// Exact decimal texts of binary values, worked out apart from costing/: the numbers where
// reading must round one way or the other (halfway between two neighbouring Amounts, the
// extremes of the range) have thousands of significant digits, too many to write as
// literals.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace exact_decimal {

// A non-negative integer in base 10^9, little-endian: each limb times a 32-bit factor plus
// carry stays below 2^63.
class TDecimalNumber {
public:
    explicit TDecimalNumber(std::uint64_t value)
    {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
            value /= kBase;
        } while (value != 0);
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t {limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        for (; carry != 0; carry /= kBase)
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
    }

    // this * base^exponent, for base 2 or 5.
    void MultiplyByPower(std::uint32_t base, long long exponent)
    {
        const int chunk = base == 2 ? 31 : 13; // the largest power below 2^32
        std::uint32_t chunkPower = 1;
        for (int k = 0; k < chunk; ++k)
            chunkPower *= base;
        for (; exponent >= chunk; exponent -= chunk)
            MultiplyAdd(chunkPower, 0);
        for (; exponent > 0; --exponent)
            MultiplyAdd(base, 0);
    }

    // count one bits: 2^count - 1.
    static TDecimalNumber Ones(long long count)
    {
        TDecimalNumber ones(0);
        for (; count > 0; --count)
            ones.MultiplyAdd(2, 1);
        return ones;
    }

    static TDecimalNumber PowerOfTwo(long long exponent)
    {
        TDecimalNumber power(1);
        power.MultiplyByPower(2, exponent);
        return power;
    }

    TDecimalNumber Times(const TDecimalNumber& factor) const
    {
        TDecimalNumber product(0);
        product.limbs_.assign(limbs_.size() + factor.limbs_.size(), 0);
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < factor.limbs_.size(); ++j) {
                const std::uint64_t sum
                    = std::uint64_t {limbs_[i]} * factor.limbs_[j] + product.limbs_[i + j] + carry;
                product.limbs_[i + j] = static_cast<std::uint32_t>(sum % kBase);
                carry = sum / kBase;
            }
            product.limbs_[i + factor.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        while (product.limbs_.size() > 1 && product.limbs_.back() == 0)
            product.limbs_.pop_back();
        return product;
    }

    void Add(const TDecimalNumber& other)
    {
        if (limbs_.size() < other.limbs_.size())
            limbs_.resize(other.limbs_.size(), 0);
        std::uint32_t carry = 0;
        for (std::size_t k = 0; k < limbs_.size(); ++k) {
            const std::uint32_t sum = limbs_[k] + carry + (k < other.limbs_.size() ? other.limbs_[k] : 0);
            limbs_[k] = sum % kBase;
            carry = sum / kBase;
        }
        if (carry != 0)
            limbs_.push_back(carry);
    }

    bool IsZero() const { return limbs_.size() == 1 && limbs_[0] == 0; }

    std::string Digits() const
    {
        std::string digits = std::to_string(limbs_.back());
        for (std::size_t k = limbs_.size() - 1; k-- > 0;) {
            const std::string limb = std::to_string(limbs_[k]);
            digits += std::string(9 - limb.size(), '0') + limb;
        }
        return digits;
    }

private:
    static constexpr std::uint32_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs_;
};

// A value as its decimal digits (no leading zero) times 10^exponent.
struct TDecimalValue {
    std::string digits;
    long long exponent = 0;
};

// multiplier * 2^twoExponent exactly: 2^-k is 5^k * 10^-k.
inline TDecimalValue BinaryValue(TDecimalNumber multiplier, long long twoExponent)
{
    multiplier.MultiplyByPower(twoExponent >= 0 ? 2 : 5, twoExponent >= 0 ? twoExponent : -twoExponent);
    return {multiplier.Digits(), twoExponent >= 0 ? 0 : twoExponent};
}

// significand * 2^twoExponent, and the point halfway from it to the next multiple of 2^twoExponent.
inline TDecimalValue Exactly(const TDecimalNumber& significand, long long twoExponent)
{
    return BinaryValue(significand, twoExponent);
}

inline TDecimalValue HalfwayAbove(TDecimalNumber significand, long long twoExponent)
{
    significand.MultiplyAdd(2, 1);
    return BinaryValue(std::move(significand), twoExponent - 1);
}

// The value written plainly with a point: "0.000ddd", "dd.ddd" or "ddd".
inline std::string PlainText(const TDecimalValue& value)
{
    const auto count = static_cast<long long>(value.digits.size());
    if (value.exponent >= 0)
        return value.digits + std::string(static_cast<std::size_t>(value.exponent), '0');
    const long long before = count + value.exponent;
    if (before <= 0)
        return "0." + std::string(static_cast<std::size_t>(-before), '0') + value.digits;
    return value.digits.substr(0, static_cast<std::size_t>(before)) + "."
        + value.digits.substr(static_cast<std::size_t>(before));
}

} // namespace exact_decimal

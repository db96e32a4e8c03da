// Non-negative integers of any size, for reading a field text exactly when its digits or its
// exponent go beyond what one extended-precision operation rounds correctly. Only what that
// reading needs: building from digits, scaling, one multiplication and one short division.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace costing::detail {

class TBigNumber {
public:
    TBigNumber() = default;

    // 5^exponent for exponent < 2^kPowerOfFiveBits: the odd part of a power of ten, whose
    // factor of two is only a binary scale.
    static constexpr std::size_t kPowerOfFiveBits = 15;
    static TBigNumber PowerOfFive(std::uint64_t exponent);

    // this * factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
    // this * 2^bits.
    void ShiftLeft(std::size_t bits);

    // The position of the highest set bit plus one; zero for zero.
    std::size_t BitLength() const;
    // Bit at position (0 is the units bit); a negative position reads as zero.
    bool Bit(long long position) const;
    // Whether any bit below position is set.
    bool AnyBitBelow(long long position) const;

    friend TBigNumber Multiply(const TBigNumber& left, const TBigNumber& right);
    // floor(numerator / divisor), and in inexact whether anything remained. The divisor's
    // bit length must be a multiple of 32 (its top limb normalised, as Knuth's algorithm D
    // needs for its quotient estimates to be at most two too large).
    friend TBigNumber Divide(TBigNumber numerator, const TBigNumber& divisor, bool& inexact);

    friend bool operator==(const TBigNumber&, const TBigNumber&) = default;

private:
    void DropLeadingZeros();

    // Little-endian 32-bit limbs, so that every limb product plus carry fits in 64 bits with
    // standard C++ alone; no leading zero limb, so zero is empty.
    std::vector<std::uint32_t> limbs_;
};

} // namespace costing::detail

#include "big_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

using costing::detail::TBigNumber;

namespace {

// Limbs written most significant first, as the number reads in hexadecimal.
TBigNumber FromLimbs(const std::vector<std::uint32_t>& limbs)
{
    TBigNumber number;
    for (const std::uint32_t limb : limbs) {
        number.ShiftLeft(32);
        number.MultiplyAdd(1, limb);
    }
    return number;
}

// Rows for the steps of the long division that random digits almost never reach: a quotient
// limb estimated one too large even after the two-limb check (about 2 in 2^32 steps), and
// one the two-limb check must correct. Quotients and remainders worked out with
// Python's integers.
struct DivideCase {
    friend void PrintTo(const DivideCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::vector<std::uint32_t> numerator;
    std::vector<std::uint32_t> divisor;
    std::vector<std::uint32_t> quotient;
    bool inexact;
};

class Divides : public testing::TestWithParam<DivideCase> { };

TEST_P(Divides, ToTheFloorAndTellsWhetherAnythingRemained)
{
    const DivideCase& row = GetParam();
    bool inexact = !row.inexact;
    EXPECT_EQ(Divide(FromLimbs(row.numerator), FromLimbs(row.divisor), inexact), FromLimbs(row.quotient));
    EXPECT_EQ(inexact, row.inexact);
}

const DivideCase kDivideCases[] = {
    // 2v - 1 over v = 2^95 + 1: the top limbs say 2, the low limb of v makes it 1.
    {"EstimateOneTooLargeIsAddedBack", {0x1, 0x0, 0x0, 0x1}, {0x80000000, 0x0, 0x1}, {0x1}, true},
    // The top limbs alone say 0xFFFFFFFF, two too many: the check against the second limb
    // must take one off before the add-back takes the other.
    {"EstimateTwoTooLargeCorrectedByTheSecondLimb", {0x7FFFFFFF, 0xC14C3438, 0x1027C4D4},
        {0x80000000, 0xFFFFFFFF}, {0xFFFFFFFD}, true},
    {"ExactQuotientOfThreeLimbs", {0x1, 0x23456788, 0x88888777, 0x543210FF, 0x0, 0x0}, {0xFFFFFFFF, 0x0, 0x0},
        {0x1, 0x23456789, 0xABCDEF01}, false},
};

INSTANTIATE_TEST_SUITE_P(BigNumber, Divides, testing::ValuesIn(kDivideCases),
    [](const testing::TestParamInfo<DivideCase>& info) { return info.param.name; });

// Powers of five built from their squares must equal five multiplied in that many times, at
// the edges of each square and at the widest exponents a reading uses.
TEST(BigNumber, PowerOfFiveIsFiveMultipliedThatManyTimes)
{
    TBigNumber expected = FromLimbs({1});
    std::uint64_t exponent = 0;
    const std::uint64_t kExponents[] = {0, 1, 2, 3, 13, 14, 255, 256, 257, 4951, 4952, 16472, 32767};
    for (const std::uint64_t wanted : kExponents) {
        for (; exponent < wanted; ++exponent)
            expected.MultiplyAdd(5, 0);
        EXPECT_EQ(TBigNumber::PowerOfFive(exponent), expected) << "5^" << exponent;
    }
}
} // namespace

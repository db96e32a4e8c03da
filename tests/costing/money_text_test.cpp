/*
 * Pins down the text FormatRoubles gives for a double: at most fifteen significant digits,
 * trailing zeros dropped, fixed or scientific notation by magnitude, then the currency suffix. One
 * table drives it all, each row running as its own test through a single comparison of the
 * complete text. Several rows sit on either side of a boundary, such as 0.0001, still fixed, and
 * 0.00001, already scientific.
 */
#include "costing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using costing::FormatRoubles;

namespace {

struct MoneyCase {
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
    // raw bytes.
    friend void PrintTo(const MoneyCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    double total;
    char separator;
    const char* expected;
};

class WritesMoneyText : public testing::TestWithParam<MoneyCase> { };

TEST_P(WritesMoneyText, InTheGeneralFifteenDigitFormat)
{
    // Rounding comes before the choice of notation: 999999999999999.5 rounds to sixteen digits and
    // so gives 1E15, while 9.999999999999999e-05 rounds up to 0,0001 and stays fixed.
    EXPECT_EQ(FormatRoubles(GetParam().total, GetParam().separator), GetParam().expected);
}

// Expected texts were worked out from each double's exact decimal value by hand and with an
// arbitrary-precision calculator, never by this program's own code.
const MoneyCase kMoneyCases[] = {
    {"CommaFraction", 7.9, ',', "7,9 руб."},
    {"PointFraction", 7.9, '.', "7.9 руб."},
    {"HalfRouble", 123.5, ',', "123,5 руб."},
    {"Integer", 17.0, ',', "17 руб."},
    {"SmallestFixed", 0.0001, ',', "0,0001 руб."},
    {"LargestScientificBelowFixed", 0.00001, ',', "1E-5 руб."},
    {"FifteenNines", 999999999999999.0, ',', "999999999999999 руб."},
    {"TenToFifteenIsScientific", 1e15, ',', "1E15 руб."},
    {"RoundUpRaisesExponent", 999999999999999.5, ',', "1E15 руб."},
    {"Negative", -3.5, ',', "-3,5 руб."},
    {"Zero", 0.0, ',', "0 руб."},
    {"NegativeZero", -0.0, ',', "0 руб."},
    {"BinaryNoiseRoundedAway", 0.1 + 0.2, ',', "0,3 руб."},
    {"ExactTieRoundsHalfUp", 100000000000000.5, ',', "100000000000001 руб."},
    {"NegativeTieRoundsAwayFromZero", -100000000000000.5, ',', "-100000000000001 руб."},
    {"SixteenthDigitAloneDecides", 29.26820277176945, ',', "29,2682027717694 руб."},
    {"RoundingUpToLowestFixed", 9.999999999999999e-05, ',', "0,0001 руб."},
    {"FourteenNinesStayScientific", 9.9999999999999e-05, ',', "9,9999999999999E-5 руб."},
    {"Third", 1.0 / 3.0, ',', "0,333333333333333 руб."},
    {"TwoThirdsRoundUp", 2.0 / 3.0, ',', "0,666666666666667 руб."},
    {"LargeScientific", 1.5e300, ',', "1,5E300 руб."},
    {"LargestDouble", std::numeric_limits<double>::max(), ',', "1,79769313486232E308 руб."},
    {"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), ',', "4,94065645841247E-324 руб."},
};

// Row names become test name suffixes, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(MoneyText, WritesMoneyText, testing::ValuesIn(kMoneyCases),
    [](const testing::TestParamInfo<MoneyCase>& info) { return info.param.name; });

} // namespace

/*
 * Checks the two cartridge costings from field texts to stored costs, money text and verdict, with
 * the comma as decimal separator. Successful cases come from the examples table, and rows written
 * here add failures, overflows and band edges. A costing fills a caller's struct subtotal by
 * subtotal, so the failure tests preload that struct and look at what survived. Results that
 * depend on the width of Amount are given through BY_FORMAT. Doubles are compared exactly, so a
 * change in rounding or in the point where a subtotal is stored can fail a test.
 */
#include "amount_testing.h"
#include "calculators.h"
#include "cartridge_inputs.h"
#include "conversion_message.h"
#include "costing.h"
#include "examples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

using namespace costing;

namespace {

// Runs the calculation and compares the message of the TFailure it throws. Both outcomes are
// checked non-fatally, so the caller goes on to inspect stored values afterwards. Another
// exception type is not caught here and ends the test.
void ExpectFailure(const std::function<void()>& calculation, const std::string& message)
{
    try {
        calculation();
        ADD_FAILURE() << "no failure, expected: " << message;
    } catch (const TFailure& failure) {
        EXPECT_EQ(failure.message(), message);
    }
}

// Returns a fresh input per call, so a test may alter fields freely. The tests below lean on its
// amounts: shot 3, powder 2.4, primer and wads 2.5 together, case 0, which make 7.9.
TShotCartridgeInput WorkedShotCartridge() { return examples::ShotCartridgeInput(examples::shot::worked); }

// The bullet counterpart, whose powder cost of 3.5 is what the failure rows below expect to find
// stored.
TBulletCartridgeInput WorkedBulletCartridge()
{
    return examples::BulletCartridgeInput(examples::bullet::worked);
}

TEST(ShotCartridge, WorkedExampleFromTextToVerdict)
{
    const examples::TShotExample& worked = examples::shot::worked;
    TShotCartridgeCost stored;
    CostShotCartridge(WorkedShotCartridge(), ',', stored);
    // Exact equality, without a tolerance: the subtotals and the total must be the very doubles
    // the table gives.
    EXPECT_EQ(stored.shotCost, examples::shot::workedStored.shotCost);
    EXPECT_EQ(stored.powderCost, examples::shot::workedStored.powderCost);
    EXPECT_EQ(stored.total, examples::shot::workedStored.total);
    EXPECT_EQ(FormatRoubles(stored.total, ','), worked.result);
    const TVerdict verdict = ShotCartridgeVerdict(stored.total);
    EXPECT_EQ(verdict.text, worked.verdict);
    EXPECT_EQ(verdict.colour, worked.colour);
    // A total of 7.9 lies in the cheapest band, far below the 25 above which the shot verdict
    // warns.
    EXPECT_FALSE(verdict.warning);
}

TEST(BulletCartridge, WorkedExampleFromTextToVerdict)
{
    const examples::TBulletExample& worked = examples::bullet::worked;
    TBulletCartridgeCost stored;
    CostBulletCartridge(WorkedBulletCartridge(), ',', stored);
    EXPECT_EQ(stored.powderCost, examples::bullet::workedStored.powderCost);
    EXPECT_EQ(stored.total, examples::bullet::workedStored.total);
    EXPECT_EQ(FormatRoubles(stored.total, ','), worked.result);
    const TVerdict verdict = BulletCartridgeVerdict(stored.total);
    EXPECT_EQ(verdict.text, worked.verdict);
    EXPECT_EQ(verdict.colour, worked.colour);
}

// Every case of the examples table costs as the table says, so that a suite that checks only a
// case's result can trust its verdict, and the other way round.
template <class Example> std::string ExampleName(const testing::TestParamInfo<Example>& info)
{
    // gtest builds the test's name from this, so a case name in the table must be unique within
    // its suite and made of ASCII letters, digits or underscores.
    return std::string(info.param.name);
}

// The table's texts for such a case are those of a wider Amount; in double the sum lands elsewhere.
constexpr bool kAmountIsDouble = BY_FORMAT(false, false, true);

// Costs a case as the table types it, and holds it to the table: its failure report, or its money
// text and verdict; returns the verdict, or nothing for a failure.
template <class Example, class Cost, class Input>
std::optional<TVerdict> ExpectCostsAsTheTableSays(const Example& example,
    void (*cost)(const Input&, char, Cost&), TVerdict (*verdictOf)(double), Input input)
{
    // The type follows from the cost function passed in, so a costing, its input and its result
    // struct cannot be mismatched.
    Cost stored;
    // A non-empty report marks a case that must fail; its result, verdict and colour are then
    // empty and are not compared.
    if (!example.report.empty()) {
        try {
            cost(input, ',', stored);
            ADD_FAILURE() << "no failure, expected: " << example.report;
        } catch (const TFailure& failure) {
            // The table holds the report as shown to the user, so the bare message goes through
            // FailureReportText first: "Floating point overflow" becomes "Floating point
            // overflow."
            EXPECT_EQ(calculators::FailureReportText(failure.message()), example.report);
        }
        // Reached whether the expected failure came or was missing, so the caller has no verdict
        // to examine in either case.
        return std::nullopt;
    }
    // Outside the try block on purpose: a failure of a case that should succeed escapes to gtest,
    // which reports it as a failed test.
    cost(input, ',', stored);
    const TVerdict verdict = verdictOf(stored.total);
    EXPECT_EQ(FormatRoubles(stored.total, ','), example.result);
    EXPECT_EQ(verdict.text, example.verdict);
    EXPECT_EQ(verdict.colour, example.colour);
    return verdict;
}

class ShotExample : public testing::TestWithParam<examples::TShotExample> { };

TEST_P(ShotExample, CostsAsTheTableSays)
{
    const examples::TShotExample& example = GetParam();
    // GTEST_SKIP returns from the test body, so nothing below runs for such a case.
    if (kAmountIsDouble && example.widerThanDouble)
        GTEST_SKIP() << "its texts are those of an Amount wider than double";
    const std::optional<TVerdict> verdict = ExpectCostsAsTheTableSays(
        example, CostShotCartridge, ShotCartridgeVerdict, examples::ShotCartridgeInput(example));
    // The shared check leaves the warning to the caller. The verdict carries a flag where the
    // table carries a text, so a warning is expected exactly when that text is not empty.
    if (verdict) {
        EXPECT_EQ(verdict->warning, !example.warning.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ShotExample, testing::ValuesIn(examples::shot::all), ExampleName<examples::TShotExample>);

class BulletExample : public testing::TestWithParam<examples::TBulletExample> { };

TEST_P(BulletExample, CostsAsTheTableSays)
{
    const examples::TBulletExample& example = GetParam();
    if (kAmountIsDouble && example.widerThanDouble)
        GTEST_SKIP() << "its texts are those of an Amount wider than double";
    // The returned verdict is not needed, since the bullet window has no warning line to compare.
    ExpectCostsAsTheTableSays(
        example, CostBulletCartridge, BulletCartridgeVerdict, examples::BulletCartridgeInput(example));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BulletExample, testing::ValuesIn(examples::bullet::all), ExampleName<examples::TBulletExample>);

// The subtotals are stored as doubles before they enter the sum, and the sum runs in Amount's
// precision: 0.1 + 0.2 summed in double gives 0.30000000000000004, as it must where Amount is
// double; the money text rounds it away.
TEST(ShotCartridge, SumsInAmountPrecisionAndStoresDoubles)
{
    // Powder in the can 1 (no division by zero), wads 0,2, primer 0,1; every other field 0.
    const std::map<std::string_view, std::string_view> named {
        {"Edit2", "1"}, {"Edit6", "0,2"}, {"Edit7", "0,1"}};
    // Both branches must have the same type, hence the explicit string_view around "0". An edit
    // missing from the map reads as zero.
    const TShotCartridgeInput input = calculators::ShotCartridgeInput([&named](std::string_view edit) {
        const auto found = named.find(edit);
        return found == named.end() ? std::string_view("0") : found->second;
    });
    TShotCartridgeCost stored;
    CostShotCartridge(input, ',', stored);
    // In the wider formats 0.1 + 0.2 lands close enough to 0.3 that storing it as a double gives
    // 0.3 itself. The inputs must stay non-zero in primer and wads for the formats to differ.
    EXPECT_EQ(stored.total, BY_FORMAT(0.3, 0.3, 0.30000000000000004));
    EXPECT_EQ(FormatRoubles(stored.total, ','), "0,3 руб.");
}

TEST(ShotCartridge, NegativePricesEnterUnchangedAndGradeCheapest)
{
    TShotCartridgeInput input = WorkedShotCartridge();
    input.casePrice = "-20";
    TShotCartridgeCost stored;
    CostShotCartridge(input, ',', stored);
    // The worked case price is 0, so replacing it with -20 shifts the total from 7.9 to -12.1,
    // which is still graded by the lowest band.
    EXPECT_EQ(stored.total, 7.9 - 20);
    EXPECT_EQ(ShotCartridgeVerdict(stored.total).text, "Супер цена!");
}

// A product too small for a double: stored as zero where Amount is wider, and already zero in
// the arithmetic where it is double (whose fields then must still be readable).
TEST(ShotCartridge, TinyProductsUnderflowSilently)
{
    TShotCartridgeInput input = WorkedShotCartridge();
    // 1e-400 squared is 1e-800, which the wider formats hold but a double turns into 0. Where
    // Amount is double, 1e-200 is readable and its square, 1e-400, is already below the smallest
    // subnormal, about 4.9e-324.
    input.shotChargeGrams = BY_FORMAT("1e-400", "1e-400", "1e-200");
    input.shotPricePerKg = BY_FORMAT("1e-400", "1e-400", "1e-200");
    TShotCartridgeCost stored;
    CostShotCartridge(input, ',', stored);
    EXPECT_EQ(stored.shotCost, 0.0);
    // What remains of the worked 7.9 once its shot cost of 3 is gone.
    EXPECT_EQ(stored.total, 4.9);
}

// The two costings by their input type, so that one failure machinery serves both cartridges.
void Calculate(const TShotCartridgeInput& input, TShotCartridgeCost& stored)
{
    // This overload and its bullet twin must stay above ExpectStopsAndKeeps. That template finds
    // them by ordinary lookup where it is defined; argument-dependent lookup searches the
    // namespace of the input types, not this one.
    CostShotCartridge(input, ',', stored);
}
void Calculate(const TBulletCartridgeInput& input, TBulletCartridgeCost& stored)
{
    CostBulletCartridge(input, ',', stored);
}

// A tuple supplies the equality used to compare two results. A field added to the cost struct goes
// unchecked by the failure tests until it is listed here.
auto StoredValues(const TShotCartridgeCost& cost)
{
    return std::tuple(cost.shotCost, cost.powderCost, cost.total);
}
auto StoredValues(const TBulletCartridgeCost& cost) { return std::tuple(cost.powderCost, cost.total); }

// What a failed calculation leaves stored, and which message it reports, depends on how far
// it got: each row starts from the same earlier values.
template <class Input, class Cost> struct FailureCase {
    friend void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    Input input;
    std::string message;
    // The expected contents after the stop: new values for subtotals finished before the fault,
    // earlier values for the rest.
    Cost left;
};

template <class Input, class Cost> void ExpectStopsAndKeeps(const FailureCase<Input, Cost>& row, Cost earlier)
{
    // The costing writes into a copy, so each row starts from untouched earlier values.
    Cost stored = earlier;
    ExpectFailure([&] { Calculate(row.input, stored); }, row.message);
    EXPECT_EQ(StoredValues(stored), StoredValues(row.left));
}

// A worked example with some fields changed.
template <class Input> Input With(Input input, std::type_identity_t<void (*)(Input&)> change)
{
    // The input is the caller's own copy. type_identity_t keeps the second parameter out of
    // template deduction, so Input comes from the first argument alone and a lambda can convert to
    // the function pointer. That conversion exists only for lambdas that capture nothing.
    change(input);
    return input;
}

template <class Case> std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

using ShotFailureCase = FailureCase<TShotCartridgeInput, TShotCartridgeCost>;
class ShotCartridgeFailure : public testing::TestWithParam<ShotFailureCase> { };

// In the order shot cost, powder cost, total. The numbers differ from the worked 3, 2.4 and 7.9,
// so a kept value cannot be mistaken for a newly stored one.
const TShotCartridgeCost kEarlier {11, 22, 33};

TEST_P(ShotCartridgeFailure, StopsWhereTheFaultIsAndKeepsWhatWasStored)
{
    ExpectStopsAndKeeps(GetParam(), kEarlier);
}

// The expected values show how far a row got. kEarlier means the shot cost was not stored, {3, 22,
// 33} a stop in the powder division, and {3, 2.4, 33} a stop after both subtotals. In
// BadCaseAfterBothSubtotals, for example, "1.5" is no number under a comma separator, so the total
// stays 33.
const ShotFailureCase kShotFailures[] = {
    {"ShotPriceReadBeforePowderPrice",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                // Two faults at once: the message names the one met first, which pins the reading
                // order.
                in.shotPricePerKg = "x4";
                in.powderCanPrice = "x1";
            }),
        ConversionMessage("x4"), kEarlier},
    {"ShotChargeReadFirst",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                in.shotChargeGrams = "";
                in.shotPricePerKg = "";
            }),
        ConversionMessage(""), kEarlier},
    {"PowderDivisionByZero",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                // The shot cost of 3 is stored before the division, and the division stops the
                // calculation before the bad primer is read.
                in.powderInCanGrams = "0";
                in.primerPrice = "bad";
            }),
        "Floating point division by zero", {3, 22, 33}},
    {"ZeroChargeOverZeroCan",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                // Zero over zero is reported as an invalid operation, whereas a non-zero amount
                // over zero is a division by zero.
                in.powderInCanGrams = "0";
                in.powderChargeGrams = "0";
            }),
        "Invalid floating point operation", {3, 22, 33}},
    {"ZeroPriceOverZeroCan",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                // A negative zero price still makes a zero numerator, so the report is the same as
                // for a zero charge.
                in.powderInCanGrams = "0";
                in.powderCanPrice = "-0";
            }),
        "Invalid floating point operation", {3, 22, 33}},
    {"BadCaseAfterBothSubtotals",
        With(WorkedShotCartridge(), [](TShotCartridgeInput& in) { in.casePrice = "1.5"; }),
        ConversionMessage("1.5"), {3, 2.4, 33}},
    // Fields beyond double's range cannot be read where Amount is double.
    {"ProductBeyondAmount",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                // The product, 1e8000, exceeds even the wider formats, whose largest value is
                // about 1.19e4932, so nothing reaches the shot cost.
                in.shotChargeGrams = "1e4000";
                in.shotPricePerKg = "1e4000";
            }),
        BY_FORMAT("Floating point overflow", "Floating point overflow", ConversionMessage("1e4000")),
        kEarlier},
    {"ShotCostBeyondDouble",
        With(WorkedShotCartridge(), [](TShotCartridgeInput& in) { in.shotChargeGrams = "1e400"; }),
        BY_FORMAT("Floating point overflow", "Floating point overflow", ConversionMessage("1e400")),
        kEarlier},
    {"SumBeyondAmount",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                // Each price is readable in the wider formats, but their sum, 2e4932, is past the
                // largest Amount.
                in.primerPrice = "1e4932";
                in.wadPrice = "1e4932";
            }),
        BY_FORMAT("Floating point overflow", "Floating point overflow", ConversionMessage("1e4932")),
        {3, 2.4, 33}},
    {"TotalBeyondDouble",
        With(WorkedShotCartridge(), [](TShotCartridgeInput& in) { in.casePrice = "1e309"; }),
        BY_FORMAT("Floating point overflow", "Floating point overflow", ConversionMessage("1e309")),
        {3, 2.4, 33}},
    // Fields every format reads, whose product or sum is beyond double: where Amount is double the
    // arithmetic itself overflows, elsewhere storing the result does.
    {"ProductOfReadableFieldsBeyondDouble",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                // The product is 1e400, against a largest double of about 1.8e308. The shot cost
                // therefore keeps its earlier 11 in every format.
                in.shotChargeGrams = "1e200";
                in.shotPricePerKg = "1e200";
            }),
        "Floating point overflow", kEarlier},
    {"SumOfReadableFieldsBeyondDouble",
        With(WorkedShotCartridge(),
            [](TShotCartridgeInput& in) {
                // The comma is the decimal separator here. Each price fits a double, but the sum,
                // 3e308, does not, so the failure comes after both subtotals are stored.
                in.primerPrice = "1,5e308";
                in.wadPrice = "1,5e308";
            }),
        "Floating point overflow", {3, 2.4, 33}},
};

INSTANTIATE_TEST_SUITE_P(
    Costing, ShotCartridgeFailure, testing::ValuesIn(kShotFailures), CaseName<ShotFailureCase>);

using BulletFailureCase = FailureCase<TBulletCartridgeInput, TBulletCartridgeCost>;
class BulletCartridgeFailure : public testing::TestWithParam<BulletFailureCase> { };

// In the order powder cost, total, again unlike anything the worked case stores.
const TBulletCartridgeCost kEarlierBullet {44, 55};

TEST_P(BulletCartridgeFailure, StopsWhereTheFaultIsAndKeepsWhatWasStored)
{
    ExpectStopsAndKeeps(GetParam(), kEarlierBullet);
}

// The bullet costing has one subtotal, so a row either leaves both earlier values or ends with
// {3.5, 55}. "1 0" fails because a space may surround a number but not split it, and by then the
// new powder cost is in place.
const BulletFailureCase kBulletFailures[] = {
    {"PowderChargeReadBeforeBullet",
        With(WorkedBulletCartridge(),
            [](TBulletCartridgeInput& in) {
                in.powderChargeGrams = "";
                in.bulletPrice = "";
            }),
        ConversionMessage(""), kEarlierBullet},
    {"DivisionByZeroBeforeBulletIsRead",
        With(WorkedBulletCartridge(),
            [](TBulletCartridgeInput& in) {
                // The question mark would be a conversion failure if it were read. The division
                // message proves that the powder cost is worked out first.
                in.powderInCanGrams = "0";
                in.bulletPrice = "?";
            }),
        "Floating point division by zero", kEarlierBullet},
    {"ZeroChargeOverZeroCan",
        With(WorkedBulletCartridge(),
            [](TBulletCartridgeInput& in) {
                in.powderInCanGrams = "0";
                // A lone separator is a valid field text worth zero, so this is zero over zero and
                // not a conversion failure.
                in.powderChargeGrams = ",";
            }),
        "Invalid floating point operation", kEarlierBullet},
    {"BadCaseKeepsNewPowderCost",
        With(WorkedBulletCartridge(), [](TBulletCartridgeInput& in) { in.casePrice = "1 0"; }),
        ConversionMessage("1 0"), {3.5, 55}},
    {"TotalBeyondDouble",
        With(WorkedBulletCartridge(), [](TBulletCartridgeInput& in) { in.bulletPrice = "-1e309"; }),
        BY_FORMAT("Floating point overflow", "Floating point overflow", ConversionMessage("-1e309")),
        {3.5, 55}},
    {"SumOfReadableFieldsBeyondDouble",
        With(WorkedBulletCartridge(),
            [](TBulletCartridgeInput& in) {
                // Overflow towards negative infinity, at -3e308, carries the same message as
                // overflow upwards.
                in.bulletPrice = "-1,5e308";
                in.wadPrice = "-1,5e308";
            }),
        "Floating point overflow", {3.5, 55}},
};

INSTANTIATE_TEST_SUITE_P(
    Costing, BulletCartridgeFailure, testing::ValuesIn(kBulletFailures), CaseName<BulletFailureCase>);

// Thresholds belong to the cheaper band; one unit in the last place above moves to the next.
struct VerdictCase {
    friend void PrintTo(const VerdictCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    double total;
    const char* text;
    TColour colour;
    bool warning;
};

// The neighbouring double: Above(8) is about 8.0000000000000018.
double Above(double threshold) { return std::nextafter(threshold, std::numeric_limits<double>::infinity()); }
// Steps towards zero, which is downwards only for a positive threshold.
double Below(double threshold) { return std::nextafter(threshold, 0.0); }

class ShotVerdict : public testing::TestWithParam<VerdictCase> { };

TEST_P(ShotVerdict, GradesTheStoredTotal)
{
    const TVerdict verdict = ShotCartridgeVerdict(GetParam().total);
    EXPECT_EQ(verdict.text, GetParam().text);
    EXPECT_EQ(verdict.colour, GetParam().colour);
    EXPECT_EQ(verdict.warning, GetParam().warning);
}

// The bands end at 8, 15 and 25. The two dearest share the red colour, so the text and the warning
// tell them apart. Grading uses the stored double and not the rounded money text: Above(25) is
// already too dear although 15 significant digits would show it as 25.
const VerdictCase kShotVerdicts[] = {
    {"Negative", -1, "Супер цена!", kGreen, false},
    {"BelowEight", Below(8), "Супер цена!", kGreen, false},
    {"ExactlyEight", 8, "Супер цена!", kGreen, false},
    {"AboveEight", Above(8), "Хорошая цена", kBlack, false},
    {"ExactlyFifteen", 15, "Хорошая цена", kBlack, false},
    {"AboveFifteen", Above(15), "Дороговато..", kRed, false},
    {"ExactlyTwentyFive", 25, "Дороговато..", kRed, false},
    {"AboveTwentyFive", Above(25), "Слишком дорого!", kRed, true},
    {"TwentyFiveOhOne", 25.01, "Слишком дорого!", kRed, true},
};

INSTANTIATE_TEST_SUITE_P(Costing, ShotVerdict, testing::ValuesIn(kShotVerdicts), CaseName<VerdictCase>);

class BulletVerdict : public testing::TestWithParam<VerdictCase> { };

TEST_P(BulletVerdict, GradesTheStoredTotal)
{
    const TVerdict verdict = BulletCartridgeVerdict(GetParam().total);
    EXPECT_EQ(verdict.text, GetParam().text);
    EXPECT_EQ(verdict.colour, GetParam().colour);
    EXPECT_EQ(verdict.warning, GetParam().warning);
}

// The bands end at 15, 40 and 55. Even the dearest expects no warning, unlike its shot counterpart
// with the same text.
const VerdictCase kBulletVerdicts[] = {
    {"Fourteen", 14, "Отличная цена!", kGreen, false},
    {"ExactlyFifteen", 15, "Отличная цена!", kGreen, false},
    {"AboveFifteen", Above(15), "Нормально...", kBlack, false},
    {"ExactlyForty", 40, "Нормально...", kBlack, false},
    {"AboveForty", Above(40), "Дороговато...", kRed, false},
    {"ExactlyFiftyFive", 55, "Дороговато...", kRed, false},
    {"AboveFiftyFive", Above(55), "Слишком дорого!", kRed, false},
    {"FiftyFiveAndAHalf", 55.5, "Слишком дорого!", kRed, false},
};

INSTANTIATE_TEST_SUITE_P(Costing, BulletVerdict, testing::ValuesIn(kBulletVerdicts), CaseName<VerdictCase>);

// A total of exactly 8 (shot) or 15 (bullet) reaches the threshold through the real formulas.
TEST(Verdicts, ThresholdTotalsFromFieldTexts)
{
    TShotCartridgeCost shot;
    CostShotCartridge(examples::ShotCartridgeInput(examples::shot::eight), ',', shot);
    EXPECT_EQ(shot.total, 8.0);
    EXPECT_EQ(ShotCartridgeVerdict(shot.total).text, examples::shot::eight.verdict);

    // 700 x 1.0714285714285714 / 500 falls just below 1.5 in x87 extended and binary128, on 1.5
    // itself in double, and is stored as 1.5.
    const examples::TBulletExample& fifteen = examples::bullet::fifteenThroughThePowder;
    TBulletCartridgeCost bullet;
    CostBulletCartridge(examples::BulletCartridgeInput(fifteen), ',', bullet);
    // Rounding the quotient to a double before it enters the sum gives every format the same 1.5,
    // and so the same total of exactly 15, which still belongs to the cheapest band.
    EXPECT_EQ(bullet.powderCost, examples::bullet::fifteenThroughThePowderStored.powderCost);
    EXPECT_EQ(bullet.total, examples::bullet::fifteenThroughThePowderStored.total);
    EXPECT_EQ(BulletCartridgeVerdict(bullet.total).text, fifteen.verdict);
}

} // namespace

/*
 * Prices one cartridge from the texts of its input fields and grades a total into a coloured
 * verdict. The cost functions read amounts, combine them with the checked operations and write
 * each result to the caller's struct as soon as it is known. A failure thrown part way therefore
 * leaves the earlier results updated and the total as it was.
 */
#include "arithmetic.h"
#include "costing.h"

namespace costing {

using detail::Add;
using detail::Divide;
using detail::Multiply;
using detail::Store;

namespace {

constexpr Amount kGramsPerKilogram = 1000;

// Both cartridges price their powder alike: the product first, then the quotient.
double PowderCost(
    std::string_view chargeGrams, std::string_view canPrice, std::string_view inCanGrams, char separator)
{
    const Amount charge = ReadAmount(chargeGrams, separator);
    const Amount price = ReadAmount(canPrice, separator);
    const Amount inCan = ReadAmount(inCanGrams, separator);
    // A charge of 2 from a can of 500 priced 1500 costs 2 * 1500 / 500 = 6. A can amount of zero
    // throws from Divide.
    return Store(Divide(Multiply(charge, price), inCan));
}

} // namespace

void CostShotCartridge(const TShotCartridgeInput& input, char separator, TShotCartridgeCost& stored)
{
    const Amount shotCharge = ReadAmount(input.shotChargeGrams, separator);
    const Amount shotPrice = ReadAmount(input.shotPricePerKg, separator);
    // The price is per kilogram and the charge in grams: 32 g at 250 comes to 32 * 0.25 = 8.
    stored.shotCost = Store(Multiply(shotCharge, Divide(shotPrice, kGramsPerKilogram)));

    stored.powderCost
        = PowderCost(input.powderChargeGrams, input.powderCanPrice, input.powderInCanGrams, separator);

    const Amount primer = ReadAmount(input.primerPrice, separator);
    const Amount wad = ReadAmount(input.wadPrice, separator);
    const Amount caseCost = ReadAmount(input.casePrice, separator);
    // Adds the two costs as already rounded to double, so the total agrees with the stored parts.
    // Each Add rounds, so reordering the terms can change the last digits.
    stored.total = Store(Add(Add(Add(Add(primer, wad), caseCost), stored.powderCost), stored.shotCost));
}

void CostBulletCartridge(const TBulletCartridgeInput& input, char separator, TBulletCartridgeCost& stored)
{
    stored.powderCost
        = PowderCost(input.powderChargeGrams, input.powderCanPrice, input.powderInCanGrams, separator);

    const Amount bullet = ReadAmount(input.bulletPrice, separator);
    const Amount wad = ReadAmount(input.wadPrice, separator);
    const Amount primer = ReadAmount(input.primerPrice, separator);
    const Amount caseCost = ReadAmount(input.casePrice, separator);
    // The bullet price comes first here, unlike the shot total, and the sum is rounded in that
    // order.
    stored.total = Store(Add(Add(Add(Add(bullet, wad), primer), caseCost), stored.powderCost));
}

// A total exactly on a threshold belongs to the cheaper band, so every total gets a verdict
// and a stale one never stays on display.
TVerdict ShotCartridgeVerdict(double total)
{
    if (total <= 8)
        return {"Супер цена!", kGreen};
    if (total <= 15)
        return {"Хорошая цена", kBlack};
    if (total <= 25)
        return {"Дороговато..", kRed};
    // The only verdict that sets the third field; the dearest bullet band leaves it at its
    // default.
    return {"Слишком дорого!", kRed, true};
}

// The limits must be tested in ascending order, as each test relies on the ones before having
// failed: 30 misses 15 and stops at 40.
TVerdict BulletCartridgeVerdict(double total)
{
    if (total <= 15)
        return {"Отличная цена!", kGreen};
    if (total <= 40)
        return {"Нормально...", kBlack};
    if (total <= 55)
        return {"Дороговато...", kRed};
    return {"Слишком дорого!", kRed};
}

} // namespace costing

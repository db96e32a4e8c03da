// One named case of the examples table (cartridges.json), as the C++ suites and the benchmark see
// it through the header generated from the table, examples.h.
#pragma once

#include "costing.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace examples {

// The texts of Edit1, Edit2, ... in that order, as a user types them under a comma separator,
// and what the window shows once the compute button is pressed: the result, the verdict in its
// colour and, in the shot window, the warning line. A calculation that fails has only the text
// of its failure report (full stop included) and the rest empty. widerThanDouble marks a case
// whose result or verdict turns on an Amount wider than double: where Amount is double, its sum
// lands elsewhere.
template <std::size_t EditCount> struct TExample {
    std::string_view name;
    std::array<std::string_view, EditCount> fields;
    std::string_view result;
    std::string_view verdict;
    costing::TColour colour;
    std::string_view warning;
    std::string_view report;
    bool widerThanDouble;
};

using TShotExample = TExample<8>;
using TBulletExample = TExample<7>;

// The costing's inputs from a case's fields, each edit holding the input it holds in its window.
constexpr costing::TShotCartridgeInput ShotCartridgeInput(const TShotExample& example)
{
    const auto& edit = example.fields; // edit[k] is Edit(k + 1)
    return {.shotPricePerKg = edit[3],
        .shotChargeGrams = edit[4],
        .powderCanPrice = edit[0],
        .powderInCanGrams = edit[1],
        .powderChargeGrams = edit[2],
        .wadPrice = edit[5],
        .primerPrice = edit[6],
        .casePrice = edit[7]};
}

constexpr costing::TBulletCartridgeInput BulletCartridgeInput(const TBulletExample& example)
{
    const auto& edit = example.fields;
    return {.bulletPrice = edit[0],
        .wadPrice = edit[1],
        .powderCanPrice = edit[2],
        .powderInCanGrams = edit[3],
        .primerPrice = edit[4],
        .casePrice = edit[5],
        .powderChargeGrams = edit[6]};
}

} // namespace examples

// Which edit of each calculator's window holds which of the costing's inputs: written once, for the
// calculators and for whatever else fills the costing's inputs from a window's fields.
#pragma once

#include "costing.h"

#include <string_view>

namespace calculators {

// textOf(edit) gives the text of the edit of that control name ("Edit4"), as a view that outlives
// the input.
template <class TextOf> constexpr costing::TShotCartridgeInput ShotCartridgeInput(const TextOf& textOf)
{
    return {
        .shotPricePerKg = textOf("Edit4"),
        .shotChargeGrams = textOf("Edit5"),
        .powderCanPrice = textOf("Edit1"),
        .powderInCanGrams = textOf("Edit2"),
        .powderChargeGrams = textOf("Edit3"),
        .wadPrice = textOf("Edit6"),
        .primerPrice = textOf("Edit7"),
        .casePrice = textOf("Edit8"),
    };
}

template <class TextOf> constexpr costing::TBulletCartridgeInput BulletCartridgeInput(const TextOf& textOf)
{
    return {
        .bulletPrice = textOf("Edit1"),
        .wadPrice = textOf("Edit2"),
        .powderCanPrice = textOf("Edit3"),
        .powderInCanGrams = textOf("Edit4"),
        .primerPrice = textOf("Edit5"),
        .casePrice = textOf("Edit6"),
        .powderChargeGrams = textOf("Edit7"),
    };
}

} // namespace calculators

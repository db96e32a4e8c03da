// One named case of the examples table (cartridges.json), as the C++ suites and the benchmark see
// it through the header generated from the table, examples.h.
#pragma once

#include "cartridge_inputs.h"
#include "costing.h"

#include <array>
#include <cstddef>
#include <ostream>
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

    // The text of the edit of that control name: "Edit1" is fields[0].
    constexpr std::string_view Field(std::string_view edit) const
    {
        std::size_t number = 0;
        for (const char digit : edit.substr(std::string_view("Edit").size()))
            number = 10 * number + static_cast<std::size_t>(digit - '0');
        return fields.at(number - 1);
    }
};

// A case as test listings and failures print it: by its name.
template <std::size_t EditCount> void PrintTo(const TExample<EditCount>& example, std::ostream* out)
{
    *out << example.name;
}

// The costing's inputs from a case's fields, each edit holding the input it holds in its window.
// (examples.h says how many edits each window's cases have: TShotExample, TBulletExample.)
template <std::size_t EditCount>
constexpr costing::TShotCartridgeInput ShotCartridgeInput(const TExample<EditCount>& example)
{
    return calculators::ShotCartridgeInput([&example](std::string_view edit) { return example.Field(edit); });
}

template <std::size_t EditCount>
constexpr costing::TBulletCartridgeInput BulletCartridgeInput(const TExample<EditCount>& example)
{
    return calculators::BulletCartridgeInput(
        [&example](std::string_view edit) { return example.Field(edit); });
}

} // namespace examples

/*
 * Turns the seven edits of the bullet window into a cost and a coloured verdict. Handlers that
 * read edits first copy them into a TEditTexts. A calculation passes views of that copy through
 * BulletCartridgeInput, leaves the cost in stored_, and writes both labels from its total.
 */
#include "calculators.h"
#include "cartridge_inputs.h"
#include "edit_texts.h"

namespace calculators {
namespace {

constexpr std::array<std::string_view, 7> kEdits {
    "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"};
constexpr std::string_view kResult = "Label1";
constexpr std::string_view kVerdict = "Label15";
constexpr std::array<std::string_view, 2> kResultLines {kResult, kVerdict};

} // namespace

void TBulletCalculator::FormCreate(TWindow& window) { window.SetText(kVerdict, "Ща посчитаем...."); }

void TBulletCalculator::Button1Enter(TWindow& window)
{
    const TEditTexts texts(window, kEdits);
    if (costing::CountEmptyFields(texts.All()) > 0)
        window.ShowInformation("Введите числа во все поля");
}

void TBulletCalculator::Button1Click(TWindow& window, char decimalSeparator)
{
    // Must outlive input, whose fields are views into the strings held here.
    const TEditTexts texts(window, kEdits);
    const auto input = BulletCartridgeInput([&texts](std::string_view edit) { return texts.Of(edit); });
    // A TFailure thrown here leaves both labels as they were, since neither has been written yet.
    costing::CostBulletCartridge(input, decimalSeparator, stored_);
    window.SetText(kResult, costing::FormatRoubles(stored_.total, decimalSeparator));
    const costing::TVerdict verdict = costing::BulletCartridgeVerdict(stored_.total);
    window.SetFontColour(kVerdict, verdict.colour);
    window.SetText(kVerdict, verdict.text);
}

void TBulletCalculator::Button2Click(TWindow& window)
{
    // Only the edits are emptied; the labels and stored_ keep the last calculation.
    for (const std::string_view edit : kEdits)
        window.SetText(edit, "");
}

std::span<const std::string_view> TBulletCalculator::Edits() const { return kEdits; }

std::span<const std::string_view> TBulletCalculator::ResultLines() const { return kResultLines; }

} // namespace calculators

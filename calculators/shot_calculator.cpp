/*
 * Computes the shot cartridge's cost from eight edits and shows it with a verdict and, for some
 * totals, a warning. Edits are copied once per event, costed into stored_, and the labels are then
 * written from its total. The warning label is cleared first and filled last.
 */
#include "calculators.h"
#include "cartridge_inputs.h"
#include "edit_texts.h"

namespace calculators {
namespace {

constexpr std::array<std::string_view, 8> kEdits {
    "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"};
constexpr std::string_view kResult = "Label10";
constexpr std::string_view kVerdict = "Label11";
constexpr std::string_view kWarning = "Label19";
constexpr std::array<std::string_view, 3> kResultLines {kResult, kVerdict, kWarning};

} // namespace

void TShotCalculator::FormCreate(TWindow&) { }

void TShotCalculator::Button1Enter(TWindow& window)
{
    const TEditTexts texts(window, kEdits);
    if (costing::CountEmptyFields(texts.All()) > 0)
        window.ShowInformation("введите цифры во все поля");
}

void TShotCalculator::Button1Click(TWindow& window, char decimalSeparator)
{
    // Cleared before the costing, which may throw: an old warning then disappears even though the
    // old result and verdict stay.
    window.SetText(kWarning, "");
    const TEditTexts texts(window, kEdits);
    const auto input = ShotCartridgeInput([&texts](std::string_view edit) { return texts.Of(edit); });
    costing::CostShotCartridge(input, decimalSeparator, stored_);
    window.SetText(kResult, costing::FormatRoubles(stored_.total, decimalSeparator));
    const costing::TVerdict verdict = costing::ShotCartridgeVerdict(stored_.total);
    window.SetFontColour(kVerdict, verdict.colour);
    window.SetText(kVerdict, verdict.text);
    // Without a warning the label simply keeps the empty text set at the start.
    if (verdict.warning) {
        window.SetFontColour(kWarning, costing::kRed);
        window.SetText(kWarning, "Легче в магазине купить!");
    }
}

void TShotCalculator::Button2Click(TWindow& window)
{
    for (const std::string_view edit : kEdits)
        window.SetText(edit, "");
    // The warning goes with the edits, while the result and verdict labels keep their last texts.
    window.SetText(kWarning, "");
}

std::span<const std::string_view> TShotCalculator::Edits() const { return kEdits; }

std::span<const std::string_view> TShotCalculator::ResultLines() const { return kResultLines; }

} // namespace calculators

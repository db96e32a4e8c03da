/*
 * Stands in for a real window by keeping edit texts in edits_ and appending each request to
 * actions_. Text reads edits_ alone, so a handler sees its own earlier SetText calls. SetEditText
 * changes the same texts without leaving a record.
 */
#include "recording_window.h"

#include <algorithm>
#include <stdexcept>

namespace calculators {

namespace {

// The edit of that name, or null; const with a const window's edits.
template <class TEdits> auto* Found(TEdits& edits, std::string_view name)
{
    const auto at
        = std::find_if(edits.begin(), edits.end(), [name](const auto& edit) { return edit.name == name; });
    // The pointer stays valid because edits_ grows only in the constructor.
    return at != edits.end() ? &*at : nullptr;
}

} // namespace

TRecordingWindow::TRecordingWindow(std::span<const std::string_view> edits)
{
    for (const std::string_view edit : edits)
        edits_.push_back({std::string(edit), {}});
}

std::string TRecordingWindow::Text(std::string_view edit) const
{
    const auto* const found = Found(edits_, edit);
    if (found == nullptr)
        throw std::out_of_range("no edit " + std::string(edit));
    return found->text;
}

void TRecordingWindow::SetText(std::string_view control, std::string_view text)
{
    // A label matches no edit, so this does nothing for "Label10", yet the action below is still
    // recorded.
    SetEditText(control, text);
    actions_.push_back({TAction::TKind::SetText, std::string(control), std::string(text)});
}

void TRecordingWindow::SetFontColour(std::string_view label, costing::TColour colour)
{
    // The empty braces are the text, which a colour action does not use.
    actions_.push_back({TAction::TKind::SetFontColour, std::string(label), {}, colour});
}

void TRecordingWindow::ShowInformation(std::string_view text)
{
    actions_.push_back({TAction::TKind::Information, {}, std::string(text)});
}

void TRecordingWindow::SetEditText(std::string_view edit, std::string_view text)
{
    if (auto* const found = Found(edits_, edit))
        found->text = text;
}

} // namespace calculators

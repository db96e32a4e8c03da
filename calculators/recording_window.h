// A calculator window that keeps its edits' texts and writes down, in order, everything a handler
// asks of it, for a front end that carries the record out later (the web page, through its
// WebAssembly binding) and for the tests that read what a handler did.
//   edits {"Edit1"}, SetText("Edit1", "") then SetText("Label10", "7,9 руб.") -> two set-text
//     actions, and Text("Edit1") reads "" from then on
//   Text("Edit9") on a window without that edit -> throws std::out_of_range
#pragma once

#include "calculators.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calculators {

// One thing a handler asked of its window.
struct TAction {
    enum class TKind { SetText, SetFontColour, Information };

    TKind kind;
    std::string control; // empty for the information box
    std::string text; // empty for a colour
    costing::TColour colour {}; // black unless a colour was set

    friend bool operator==(const TAction&, const TAction&) = default;
};

class TRecordingWindow final : public TWindow {
public:
    // A window with these edits, all of them empty, and nothing recorded.
    explicit TRecordingWindow(std::span<const std::string_view> edits);

    // Throws std::out_of_range for a name that is none of the window's edits: a handler that
    // reads an edit its window lacks is at fault, and must not read it as empty.
    std::string Text(std::string_view edit) const override;
    // Recorded; when the control is an edit, the rest of the handler reads the new text too.
    void SetText(std::string_view control, std::string_view text) override;
    void SetFontColour(std::string_view label, costing::TColour colour) override;
    void ShowInformation(std::string_view text) override;

    // The text of one of the edits as the user typed it, recording nothing; other names are
    // ignored, as they name no edit of this window.
    void SetEditText(std::string_view edit, std::string_view text);

    // What was asked since the window was made or its record last cleared, in order.
    const std::vector<TAction>& Actions() const { return actions_; }
    void ClearActions() { actions_.clear(); }

private:
    struct TEdit {
        std::string name;
        std::string text;
    };
    // Eight edits at most: a search through them is smaller than a map, in code and in time.
    std::vector<TEdit> edits_;
    std::vector<TAction> actions_;
};

} // namespace calculators

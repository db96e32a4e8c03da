// What the two calculator windows do when the user acts on them, written once for every front
// end (the Qt windows and the web page): which edits are read, which lines change and in which
// order, and every text a handler writes. A front end shows a window from its definition, hands
// each event to the calculator, and carries out what the calculator asks of the window.
//
// Standard C++ only, like costing/: controls are named by their project names ("Edit5",
// "Label10"), which is how every front end finds them in its window definition.
#pragma once

#include "costing.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace calculators {

// What a handler may do to its window. The front end finds a control by its name.
class TWindow {
public:
    // The current text of an edit, as UTF-8.
    virtual std::string Text(std::string_view edit) const = 0;
    // Sets the text of an edit or a label (an empty text empties it).
    virtual void SetText(std::string_view control, std::string_view text) = 0;
    virtual void SetFontColour(std::string_view label, costing::TColour colour) = 0;
    // A modal information box with the text and a single OK; returns when it is dismissed.
    virtual void ShowInformation(std::string_view text) = 0;

protected:
    ~TWindow() = default;
};

// The handlers of one calculator window and the values it stores between calculations.
// Failures of a calculation (costing::TFailure) leave Button1Click for the application's
// failure report; what the handler changed before the failure stays changed.
class TCalculator {
public:
    virtual ~TCalculator() = default;

    // Run once, when the window is created.
    virtual void FormCreate(TWindow& window) = 0;
    // The keyboard focus has arrived on the compute button from another control.
    virtual void Button1Enter(TWindow& window) = 0;
    // The compute button was pressed: reads the edits with the decimal separator.
    virtual void Button1Click(TWindow& window, char decimalSeparator) = 0;
    // The clear button was pressed.
    virtual void Button2Click(TWindow& window) = 0;

    // The edits, in the order of their numbers.
    virtual std::span<const std::string_view> Edits() const = 0;
    // The lines a calculation writes (result, verdict, and warning where there is one), in the
    // order a screen reader should speak them after a calculation.
    virtual std::span<const std::string_view> ResultLines() const = 0;
};

// The shot-cartridge window: its edits, result Label10, verdict Label11, warning Label19.
class TShotCalculator final : public TCalculator {
public:
    void FormCreate(TWindow& window) override;
    void Button1Enter(TWindow& window) override;
    void Button1Click(TWindow& window, char decimalSeparator) override;
    void Button2Click(TWindow& window) override;
    std::span<const std::string_view> Edits() const override;
    std::span<const std::string_view> ResultLines() const override;

private:
    costing::TShotCartridgeCost stored_;
};

// The bullet-cartridge window: its edits, result Label1, verdict Label15.
class TBulletCalculator final : public TCalculator {
public:
    void FormCreate(TWindow& window) override;
    void Button1Enter(TWindow& window) override;
    void Button1Click(TWindow& window, char decimalSeparator) override;
    void Button2Click(TWindow& window) override;
    std::span<const std::string_view> Edits() const override;
    std::span<const std::string_view> ResultLines() const override;

private:
    costing::TBulletCartridgeCost stored_;
};

// The failure report's text: the failure's message, with a full stop added when its last
// character sorts after "." (UTF-8; any non-ASCII character does).
//   "'x' is not a valid floating point value" -> "... value."     "" -> ""     "a." -> "a."
std::string FailureReportText(std::string_view message);

// The decimal separator from a decimal symbol as the system or browser gives it (UTF-8): its
// first character when that is a single byte a field can hold, otherwise ".".
//   "," -> ','     "." -> '.'     "" -> '.'     "٫" (Arabic) -> '.'
char DecimalSeparatorOf(std::string_view symbol);

} // namespace calculators

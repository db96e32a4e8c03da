// The calculators' handlers for the web page: plain C functions exported from WebAssembly and
// called with the module's ccall/cwrap (embind would generate its JavaScript with new Function,
// which the page's Content-Security-Policy forbids). Strings cross as UTF-8 C strings.
//
// Before each event the page passes every edit's text; the handler then runs against a window
// that records what it is asked to do, and the page reads that record back and carries it out in
// order. The page computes, reads, rounds and formats nothing itself.
//   velmor_open(2) -> 0 actions (the shot window's FormCreate changes nothing)
//   velmor_open(3) -> 1: set text Label15 "Ща посчитаем...."
//   velmor_event(2, "Button1Click", ",") after the worked example's texts -> 4: set text Label19
//     "", set text Label10 to the money text, set font colour Label11 to the verdict's (0xRRGGBB),
//     set text Label11 to the verdict (examples/cartridges.json has the figures)
//   velmor_event(3, "Button1Click", ",") with Edit5 "12.5" -> 1: failure report "'12.5' is not a
//     valid floating point value."
#include "calculators.h"
#include "costing.h"

#include <emscripten/emscripten.h>

#include <array>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the page does for each recorded action (velmor_action_kind).
enum class TActionKind : int { SetText = 0, SetFontColour = 1, Information = 2, FailureReport = 3 };

struct TAction {
    TActionKind kind;
    std::string control; // empty for the boxes
    std::string text;
    int colour = 0; // 0xRRGGBB
};

// The last event's actions: the page reads them before it hands over the next event.
std::vector<TAction> recorded;

// A calculator window as the handlers see it: the edits' texts as the page last passed them,
// and every change asked of it recorded for the page.
class TRecordingWindow final : public calculators::TWindow {
public:
    std::string Text(std::string_view edit) const override
    {
        for (const TEdit& known : edits_)
            if (known.name == edit)
                return known.text;
        return {};
    }
    void SetText(std::string_view control, std::string_view text) override
    {
        // An edit a handler empties reads as empty to the rest of that handler too.
        SetEditText(control, text);
        recorded.push_back({TActionKind::SetText, std::string(control), std::string(text)});
    }
    void SetFontColour(std::string_view label, costing::TColour colour) override
    {
        recorded.push_back({TActionKind::SetFontColour, std::string(label), {},
            colour.red << 16 | colour.green << 8 | colour.blue});
    }
    void ShowInformation(std::string_view text) override
    {
        recorded.push_back({TActionKind::Information, {}, std::string(text)});
    }

    // The window's edits, all empty at first.
    void SetEdits(std::span<const std::string_view> edits)
    {
        for (const std::string_view edit : edits)
            edits_.push_back({edit, {}});
    }
    // The text of one of its edits, as the page passes it; other names are ignored.
    void SetEditText(std::string_view edit, std::string_view text)
    {
        for (TEdit& known : edits_)
            if (known.name == edit)
                known.text = text;
    }

private:
    struct TEdit {
        std::string_view name;
        std::string text;
    };
    // Eight edits at most: a search through them is smaller than a map, in code and in time.
    std::vector<TEdit> edits_;
};

struct TCalculatorWindow {
    std::unique_ptr<calculators::TCalculator> calculator;
    TRecordingWindow window;
    bool created = false;
    std::string edits; // names joined by spaces, for velmor_edits
    std::string resultLines;
};

std::string Joined(std::span<const std::string_view> names)
{
    std::string joined;
    for (const std::string_view name : names)
        joined.append(joined.empty() ? "" : " ").append(name);
    return joined;
}

// Window 2 is the shot calculator (Form2), 3 the bullet one (Form3); anything else is none.
TCalculatorWindow* CalculatorWindow(int window)
{
    static std::array<TCalculatorWindow, 2> windows;
    if (window != 2 && window != 3)
        return nullptr;
    TCalculatorWindow& found = windows[static_cast<std::size_t>(window - 2)];
    if (!found.calculator) {
        if (window == 2)
            found.calculator = std::make_unique<calculators::TShotCalculator>();
        else
            found.calculator = std::make_unique<calculators::TBulletCalculator>();
        found.edits = Joined(found.calculator->Edits());
        found.resultLines = Joined(found.calculator->ResultLines());
        found.window.SetEdits(found.calculator->Edits());
    }
    return &found;
}

// The one catch site, as the desktop program's Guarded: a failure of a handler becomes the
// failure report, what the handler recorded before it stays, and the page goes on.
template <class Handler> int Guarded(Handler handler)
{
    recorded.clear();
    try {
        handler();
    } catch (const costing::TFailure& failure) {
        // message(), not what(): the text the user reads.
        recorded.push_back(
            {TActionKind::FailureReport, {}, calculators::FailureReportText(failure.message())});
    } catch (const std::exception& failure) {
        recorded.push_back({TActionKind::FailureReport, {}, calculators::FailureReportText(failure.what())});
    }
    return static_cast<int>(recorded.size());
}

const TAction* RecordedAction(int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < recorded.size() ? &recorded[static_cast<std::size_t>(i)]
                                                                   : nullptr;
}

} // namespace

extern "C" {

// Creates the window's calculator, and runs its FormCreate the first time; later calls run
// nothing. Returns the number of actions recorded, or -1 for a window that is not a calculator.
EMSCRIPTEN_KEEPALIVE int velmor_open(int window)
{
    TCalculatorWindow* const found = CalculatorWindow(window);
    if (found == nullptr)
        return -1;
    return Guarded([found] {
        if (!found->created) {
            found->created = true;
            found->calculator->FormCreate(found->window);
        }
    });
}

// The current text of one of the window's edits; other names are ignored.
EMSCRIPTEN_KEEPALIVE void velmor_set_text(int window, const char* edit, const char* text)
{
    if (TCalculatorWindow* const found = CalculatorWindow(window))
        found->window.SetEditText(edit, text);
}

// Runs a handler of an opened window: "Button1Enter", "Button1Click" or "Button2Click", with
// the browser language's decimal symbol. Returns the number of actions recorded, or -1 for a
// window not opened or a handler it does not have.
EMSCRIPTEN_KEEPALIVE int velmor_event(int window, const char* handler, const char* decimalSymbol)
{
    TCalculatorWindow* const found = CalculatorWindow(window);
    if (found == nullptr || !found->created)
        return -1;
    calculators::TCalculator& calculator = *found->calculator;
    TRecordingWindow& recording = found->window;
    const std::string_view name = handler;
    if (name == "Button1Enter")
        return Guarded([&] { calculator.Button1Enter(recording); });
    if (name == "Button1Click") {
        const char separator = calculators::DecimalSeparatorOf(decimalSymbol);
        return Guarded([&] { calculator.Button1Click(recording, separator); });
    }
    if (name == "Button2Click")
        return Guarded([&] { calculator.Button2Click(recording); });
    return -1;
}

// The last event's actions, 0 to count - 1: kind (-1 past the end), control ("" for the boxes),
// text, and colour (0xRRGGBB, for kind 1). The strings stay valid until the next event.
EMSCRIPTEN_KEEPALIVE int velmor_action_kind(int i)
{
    const TAction* const action = RecordedAction(i);
    return action != nullptr ? static_cast<int>(action->kind) : -1;
}

EMSCRIPTEN_KEEPALIVE const char* velmor_action_control(int i)
{
    const TAction* const action = RecordedAction(i);
    return action != nullptr ? action->control.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const char* velmor_action_text(int i)
{
    const TAction* const action = RecordedAction(i);
    return action != nullptr ? action->text.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE int velmor_action_colour(int i)
{
    const TAction* const action = RecordedAction(i);
    return action != nullptr ? action->colour : 0;
}

// The lines a calculation writes, in speaking order, and the edits, each joined by spaces
// ("" for a window that is not a calculator).
EMSCRIPTEN_KEEPALIVE const char* velmor_result_lines(int window)
{
    const TCalculatorWindow* const found = CalculatorWindow(window);
    return found != nullptr ? found->resultLines.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const char* velmor_edits(int window)
{
    const TCalculatorWindow* const found = CalculatorWindow(window);
    return found != nullptr ? found->edits.c_str() : "";
}

} // extern "C"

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
#include "recording_window.h"

#include <emscripten/emscripten.h>

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace {

using calculators::TAction;
using calculators::TRecordingWindow;

// What the page does for each recorded action (velmor_action_kind): 0 set text, 1 set font colour
// and 2 information, the window's own kinds in their order, then 3 the failure report.
static_assert(static_cast<int>(TAction::TKind::SetText) == 0
    && static_cast<int>(TAction::TKind::SetFontColour) == 1
    && static_cast<int>(TAction::TKind::Information) == 2);
constexpr int kFailureReport = 3;

struct TCalculatorWindow {
    explicit TCalculatorWindow(std::unique_ptr<calculators::TCalculator> made)
        : calculator(std::move(made))
        , window(calculator->Edits())
        , edits(Joined(calculator->Edits()))
        , resultLines(Joined(calculator->ResultLines()))
    {
    }

    static std::string Joined(std::span<const std::string_view> names)
    {
        std::string joined;
        for (const std::string_view name : names)
            joined.append(joined.empty() ? "" : " ").append(name);
        return joined;
    }

    std::unique_ptr<calculators::TCalculator> calculator;
    // The edits' texts as the page last passed them, and the last event's actions.
    TRecordingWindow window;
    bool created = false;
    std::string edits; // names joined by spaces, for velmor_edits
    std::string resultLines;
};

// The last event: the window whose record the page reads back before it hands over the next
// event, and the failure report that ends the record when the handler failed.
struct TLastEvent {
    const TRecordingWindow* window = nullptr;
    std::optional<std::string> failureReport;
};
TLastEvent last;

// Window 2 is the shot calculator (Form2), 3 the bullet one (Form3); anything else is none.
TCalculatorWindow* CalculatorWindow(int window)
{
    if (window == 2) {
        static TCalculatorWindow shot(std::make_unique<calculators::TShotCalculator>());
        return &shot;
    }
    if (window == 3) {
        static TCalculatorWindow bullet(std::make_unique<calculators::TBulletCalculator>());
        return &bullet;
    }
    return nullptr;
}

int RecordedCount()
{
    const std::size_t count = (last.window != nullptr ? last.window->Actions().size() : 0)
        + (last.failureReport.has_value() ? 1 : 0);
    return static_cast<int>(count);
}

// The one catch site, as the desktop program's Guarded: a failure of a handler becomes the
// failure report, what the handler recorded before it stays, and the page goes on.
template <class Handler> int Guarded(TRecordingWindow& window, Handler handler)
{
    window.ClearActions();
    last = {&window, std::nullopt};
    try {
        handler();
    } catch (const costing::TFailure& failure) {
        // message(), not what(): the text the user reads.
        last.failureReport = calculators::FailureReportText(failure.message());
    } catch (const std::exception& failure) {
        last.failureReport = calculators::FailureReportText(failure.what());
    }
    return RecordedCount();
}

// The window's own action i of the last event, or null for the failure report or past the end.
const TAction* WindowAction(int i)
{
    if (last.window == nullptr || i < 0 || static_cast<std::size_t>(i) >= last.window->Actions().size())
        return nullptr;
    return &last.window->Actions()[static_cast<std::size_t>(i)];
}

bool IsFailureReport(int i) { return last.failureReport.has_value() && i == RecordedCount() - 1; }

} // namespace

extern "C" {

// Creates the window's calculator, and runs its FormCreate the first time; later calls run
// nothing. Returns the number of actions recorded, or -1 for a window that is not a calculator.
EMSCRIPTEN_KEEPALIVE int velmor_open(int window)
{
    TCalculatorWindow* const found = CalculatorWindow(window);
    if (found == nullptr)
        return -1;
    return Guarded(found->window, [found] {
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
        return Guarded(recording, [&] { calculator.Button1Enter(recording); });
    if (name == "Button1Click") {
        const char separator = calculators::DecimalSeparatorOf(decimalSymbol);
        return Guarded(recording, [&] { calculator.Button1Click(recording, separator); });
    }
    if (name == "Button2Click")
        return Guarded(recording, [&] { calculator.Button2Click(recording); });
    return -1;
}

// The last event's actions, 0 to count - 1: kind (-1 past the end), control ("" for the boxes),
// text, and colour (0xRRGGBB, for kind 1). The strings stay valid until the next event.
EMSCRIPTEN_KEEPALIVE int velmor_action_kind(int i)
{
    if (IsFailureReport(i))
        return kFailureReport;
    const TAction* const action = WindowAction(i);
    return action != nullptr ? static_cast<int>(action->kind) : -1;
}

EMSCRIPTEN_KEEPALIVE const char* velmor_action_control(int i)
{
    const TAction* const action = WindowAction(i);
    return action != nullptr ? action->control.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const char* velmor_action_text(int i)
{
    if (IsFailureReport(i))
        return last.failureReport->c_str();
    const TAction* const action = WindowAction(i);
    return action != nullptr ? action->text.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE int velmor_action_colour(int i)
{
    const TAction* const action = WindowAction(i);
    return action != nullptr ? action->colour.red << 16 | action->colour.green << 8 | action->colour.blue : 0;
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

// What the three windows share at application level: the title the boxes carry, the
// information message, the failure report and the one place where a handler's failure is caught.
#pragma once

#include <QString>

#include <exception>

class QWidget;

// The executable's file name without its folder and without everything from its first "."
// on, every character after the first in lower case: "COSTCALC.EXE" -> "Costcalc",
// "/opt/cost.calc.exe" -> "cost".
QString TitleFromExecutable(const QString& executablePath);

// The application's name, set at start-up from the executable's (TitleFromExecutable).
QString ApplicationTitle();

// Gives the keyboard back to a window after a modal box or dialog over it has closed.
void ReturnFocusTo(QWidget* window);

// A modal box centred on the screen, captioned with the title, no icon, a single "OK".
void ShowInformation(const QString& text);

// A modal error box for a failure that left a handler; afterwards everything goes on as it was.
void ReportFailure(const std::exception& failure);

// Qt must never see our exceptions: an escape from a slot or an event filter into Qt is
// undefined behaviour there. Every handler Qt calls is wrapped in this, the one catch site.
template <class Window> auto Guarded(Window* window, void (Window::*handler)())
{
    return [window, handler] {
        try {
            (window->*handler)();
        } catch (const std::exception& failure) {
            ReportFailure(failure);
        }
    };
}

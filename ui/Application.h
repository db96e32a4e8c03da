// What the three windows share at application level: the title, the information message,
// the failure report and the one place where a handler's failure is caught.
#pragma once

#include <QString>

#include <exception>

class QWidget;

// The executable's file name without its folder and without everything from its first "."
// on, every character after the first in lower case: "COSTCALC.EXE" -> "Costcalc",
// "/opt/cost.calc.exe" -> "cost".
QString TitleFromExecutable(const QString& executablePath);

// Title from the running executable and the windows' font. Call once, after QApplication
// exists and before any window is created.
void InitializeApplication();

// The program's icon in all its sizes, on every native window the window gets, each time once it
// has painted for the first time. A native window made with an icon sends every size to the
// window system before its first pixels, a third of a megabyte: several milliseconds at each
// opening, as Qt makes a new native window for every showing after a close. Until then the
// window system shows its default icon, or on Windows the executable's. There is no
// application-wide icon, as every window would fall back to it.
void GiveProgramIcon(QWidget* window);

QString ApplicationTitle();

// Gives the keyboard back to a window after a modal box or dialog over it has closed.
void ReturnFocusTo(QWidget* window);

// A modal box centred on the screen, captioned with the title, no icon, a single "OK".
void ShowInformation(const QString& text);

// The failure's message with a full stop added when its last character sorts after ".".
QString FailureReportText(const QString& message);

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

// The window's reference is set before its creation handler runs, so FormCreate and anything
// it triggers can already reach the window through its program-wide name.
template <class Form> void CreateForm(Form*& reference, QWidget* owner = nullptr)
{
    reference = new Form(owner);
    GiveProgramIcon(reference);
    reference->FormCreate();
}

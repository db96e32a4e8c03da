// How our windows turn their Designer definitions into what the user sees: fonts, positions,
// border styles, system colours, labels sized to their text, Enter on buttons, and the focus
// arriving on a control; and the two things the handlers change at run time, label texts and
// font colours. The definitions hold classic Windows metrics (positions in pixels at 96 dpi,
// fonts by name and point size, system colours by name); this unit maps them onto Qt.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

// A font of the definitions as our windows show it: its point size as the pixel height it had
// at 96 dpi (8 pt -> 11 px, 14 pt -> 19 px), and an installed face of the same style standing
// in for "Times New Roman" or "MS Sans Serif" where those are missing.
QFont DesignedFont(QFont font);

// The windows' own font, "MS Sans Serif" 8 pt, as the application's: controls start with it,
// so no other face is loaded just to be replaced, and message boxes speak in it too.
void UseDesignedApplicationFont();

// Gives the window its designed place, fitted to the screen at its first showing
// (WindowPlacement.h); lets its buttons answer Enter; gives every control its designed font,
// labels and edits text in clWindowText, an edit whose systemBackground names a system colour
// (clInfoBk) that background (fixed light colours of ui/conventions.json, as the window's picture
// is, whatever the desktop's theme), and every label the size of its text.
void ApplyWindowDefinition(QWidget* window);

enum class TBorderStyle {
    bsSingle, // fixed size; minimise, maximise and close in the caption
    bsDialog, // fixed size; only the close button
};
void SetBorderStyle(QWidget* window, TBorderStyle style);

// Labels size themselves to their text, as the definitions assume, and tell assistive
// technology that it changed. A label with a maximum width in its definition writes a text too
// long for that width in a smaller size of its face (down to 12 px), centred on its designed line.
void SetLabelText(QLabel* label, const QString& text);
void SetFontColour(QWidget* widget, const QColor& colour);

// Calls handler whenever the widget receives the keyboard focus from within its window (Tab,
// Shift+Tab, a mouse press, a shortcut), not when its window is merely activated again, for
// instance after a message box it raised is dismissed.
void OnFocusArrival(QWidget* widget, std::function<void()> handler);

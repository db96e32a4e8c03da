// How our windows turn their Designer definitions into what the user sees, and the few things
// the handlers change at run time (texts and font colours). The definitions hold classic
// Windows metrics: positions in pixels at 96 dpi, fonts by name and point size, system
// colours by name; this unit maps them onto Qt.
#pragma once

#include "costing.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <span>
#include <string_view>

class QLabel;
class QLineEdit;
class QLocale;
class QWidget;

// A font of the definitions as our windows show it: its point size as the pixel height it had
// at 96 dpi (8 pt -> 11 px, 14 pt -> 19 px), and an installed face of the same style standing
// in for "Times New Roman" or "MS Sans Serif" where those are missing.
QFont DesignedFont(QFont font);

// The windows' own font, "MS Sans Serif" 8 pt, as the application's: controls start with it,
// so no other face is loaded just to be replaced, and message boxes speak in it too.
void UseDesignedApplicationFont();

// Moves the window to its designed position; lets its buttons answer Enter; gives every
// control its designed font, edits marked systemBackground=clInfoBk the tooltip colour, and
// every label the size of its text (when the window is first shown).
void ApplyWindowDefinition(QWidget* window);

enum class TBorderStyle {
    bsSingle, // fixed size; minimise, maximise and close in the caption
    bsDialog, // fixed size; only the close button
};
void SetBorderStyle(QWidget* window, TBorderStyle style);

// Labels size themselves to their text, as the definitions assume, and tell assistive
// technology that it changed.
void SetLabelText(QLabel* label, const QString& text);
void SetFontColour(QWidget* widget, const QColor& colour);
QColor ToQColor(costing::TColour colour);
QString FromUtf8(std::string_view text);

// Calls handler whenever the widget receives the keyboard focus from within its window (Tab,
// Shift+Tab, a mouse press, a shortcut), not when its window is merely activated again, for
// instance after a message box it raised is dismissed.
void OnFocusArrival(QWidget* widget, std::function<void()> handler);

// The first character of the locale's decimal symbol, or "." when it is not a single-byte
// character a field can hold: ru_RU -> ',', en_US -> '.'.
char DecimalSeparatorOf(const QLocale& locale);

// The separator a calculator reads and writes with: the system's, read when the window is
// created and again whenever the system announces that its regional settings changed.
class TDecimalSeparator : public QObject {
public:
    explicit TDecimalSeparator(QWidget* window);
    char value() const { return value_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    char value_;
};

// A window's edit texts as the UTF-8 field texts the costing reads, alive as long as this is.
template <std::size_t Count> class TFieldTexts {
public:
    explicit TFieldTexts(const std::array<QLineEdit*, Count>& edits);
    TFieldTexts(const TFieldTexts&) = delete;
    TFieldTexts& operator=(const TFieldTexts&) = delete;

    std::string_view Of(const QLineEdit* edit) const;
    std::span<const std::string_view> All() const { return views_; }

private:
    std::array<QLineEdit*, Count> edits_;
    std::array<QByteArray, Count> bytes_;
    std::array<std::string_view, Count> views_;
};

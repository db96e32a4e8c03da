// The bridge between the windows and costing/: what the costing reads (a window's edit texts as
// UTF-8 field texts, and the system's decimal separator) and what it answers in (UTF-8 texts and
// RGB colours), turned into and out of Qt's types. Nothing here knows a particular window.
#pragma once

#include "costing.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>

#include <span>
#include <string_view>
#include <vector>

class QLineEdit;
class QLocale;
class QWidget;

QColor ToQColor(costing::TColour colour);
QString FromUtf8(std::string_view text);

// The first character of a decimal symbol, or "." when it is not a single-byte character a
// field can hold: "," -> ','; "." -> '.'; "٫" (Arabic) -> '.'.
char DecimalSeparatorOf(const QString& symbol);
// The same for the locale's decimal symbol: ru_RU -> ',', en_US -> '.'.
char DecimalSeparatorOf(const QLocale& locale);

// The separator a calculator reads and writes with: the user's (SystemDecimalSymbol()), read
// when the window is created and again whenever the system announces that its regional
// settings changed.
class TDecimalSeparator : public QObject {
public:
    explicit TDecimalSeparator(QWidget* window);
    char value() const { return value_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    char value_;
};

// A window's edit texts, taken once, as the UTF-8 field texts the costing reads; the views
// stay valid as long as this object lives.
class TFieldTexts {
public:
    explicit TFieldTexts(std::span<QLineEdit* const> edits);
    TFieldTexts(const TFieldTexts&) = delete;
    TFieldTexts& operator=(const TFieldTexts&) = delete;

    // The text of one of the edits this was made from.
    std::string_view Of(const QLineEdit* edit) const;
    std::span<const std::string_view> All() const { return views_; }

private:
    std::vector<QLineEdit*> edits_;
    std::vector<QByteArray> bytes_;
    std::vector<std::string_view> views_;
};

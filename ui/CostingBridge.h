// The bridge between the windows and the front-end-free code under them (costing/, calculators/):
// the system's decimal separator they read with, and the UTF-8 texts and RGB colours they answer
// in, turned into and out of Qt's types. Nothing here knows a particular window.
#pragma once

#include "costing.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <string_view>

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

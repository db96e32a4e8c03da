/*
 * Converts colours, UTF-8 text and the decimal symbol between Qt and the calculators, and keeps
 * the separator current by watching its window for LocaleChange events.
 */
#include "CostingBridge.h"

#include "RegionalSettings.h"
#include "calculators.h"

#include <QEvent>
#include <QLocale>
#include <QWidget>

QColor ToQColor(costing::TColour colour) { return QColor(colour.red, colour.green, colour.blue); }

// The length is passed explicitly because a string_view need not end in a null.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

char DecimalSeparatorOf(const QString& symbol)
{
    const QByteArray utf8 = symbol.toUtf8();
    return calculators::DecimalSeparatorOf(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

char DecimalSeparatorOf(const QLocale& locale) { return DecimalSeparatorOf(locale.decimalPoint()); }

TDecimalSeparator::TDecimalSeparator(QWidget* window)
    : value_(DecimalSeparatorOf(SystemDecimalSymbol()))
{
    window->installEventFilter(this);
}

bool TDecimalSeparator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        value_ = DecimalSeparatorOf(SystemDecimalSymbol());
    // The base filter returns false, so the window still receives the event.
    return QObject::eventFilter(watched, event);
}

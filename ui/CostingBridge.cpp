/*
 * Turns what Qt holds into what the costing takes, and its answers back into Qt types. The
 * separator object watches its window for locale changes, while the field-text object encodes the
 * edits once and hands out views by edit pointer.
 */
#include "CostingBridge.h"

#include "RegionalSettings.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>

QColor ToQColor(costing::TColour colour) { return QColor(colour.red, colour.green, colour.blue); }

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

char DecimalSeparatorOf(const QString& symbol)
{
    // Only the first UTF-16 unit counts: "٫" is U+066B, not below 0x80, so it yields '.'.
    if (symbol.isEmpty() || symbol.front().unicode() >= 0x80)
        return '.';
    return static_cast<char>(symbol.front().unicode());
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
    return QObject::eventFilter(watched, event);
}

TFieldTexts::TFieldTexts(std::span<QLineEdit* const> edits)
    : edits_(edits.begin(), edits.end())
{
    bytes_.reserve(edits_.size());
    views_.reserve(edits_.size());
    for (const QLineEdit* edit : edits_) {
        // The view points into the array kept in bytes_, so later typing in the edit does not
        // alter it.
        const QByteArray& bytes = bytes_.emplace_back(edit->text().toUtf8());
        views_.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
}

std::string_view TFieldTexts::Of(const QLineEdit* edit) const
{
    const auto at = std::find(edits_.begin(), edits_.end(), edit);
    Q_ASSERT(at != edits_.end());
    return views_[static_cast<std::size_t>(at - edits_.begin())];
}

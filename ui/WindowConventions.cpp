#include "WindowConventions.h"

#include "Conventions.h"
#include "WindowPlacement.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QVariant>

#include <optional>
#include <utility>

namespace {

// Asks about the one family by its exact name: listing every installed family, or resolving
// aliases as hasFamily() does, costs more the more fonts the machine has.
bool IsInstalled(const QString& family) { return !QFontDatabase::styles(family).isEmpty(); }

// The classic Windows faces the definitions name, or where one is missing the installed face of
// the same style standing in for it (conventions::kStandIns): Liberation Serif has Times New
// Roman's metrics, Liberation Sans is the nearest to MS Sans Serif. Naming the stand-in directly
// spares Qt a fontconfig search for a family that is not there, which costs more the more fonts
// the machine has.
QString InstalledFamily(const QString& family)
{
    static const QHash<QString, QString> shown = [] {
        QHash<QString, QString> faces;
        for (const auto& [designed, standIn] : conventions::kStandIns) {
            const QString face = QString::fromUtf8(designed);
            faces.insert(face, IsInstalled(face) ? face : QString::fromUtf8(standIn));
        }
        return faces;
    }();
    return shown.value(family, family);
}

void UseDesignedFont(QWidget* widget)
{
    if (widget->font().pointSizeF() > 0)
        widget->setFont(DesignedFont(widget->font()));
}

// The system colours the definitions name for text and edits, as the windows show them whatever
// the desktop's theme. Their labels and edits lie on fixed light pictures: a dark theme's
// near-white text would vanish into them. The table holds the values of the light palette the
// windows were drawn with. Buttons paint their own face and keep the desktop's colours, as do the
// message boxes, which have no picture behind them.
std::optional<QColor> SystemColour(const QString& name)
{
    for (const auto& [colourName, rgb] : conventions::kSystemColours) {
        if (name == QLatin1String(colourName))
            return QColor(rgb.red, rgb.green, rgb.blue);
    }
    return std::nullopt;
}

void UsePictureTextColours(QWidget* window)
{
    const QColor windowText = *SystemColour(QStringLiteral("clWindowText"));
    QPalette palette = window->palette();
    palette.setColor(QPalette::WindowText, windowText); // labels
    palette.setColor(QPalette::Text, windowText); // what is typed into edits
    window->setPalette(palette);
}

void UseSystemBackground(QWidget* widget)
{
    const std::optional<QColor> background = SystemColour(widget->property("systemBackground").toString());
    if (!background)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, *background);
    widget->setPalette(palette);
}

// A focused push button answers Enter as well as Space, as buttons do on Windows; the windows
// have no default button, so Enter in an edit still does nothing.
class TEnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QPushButton*>(watched)->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

class TFocusArrival : public QObject {
public:
    TFocusArrival(std::function<void()> handler, QObject* parent)
        : QObject(parent)
        , handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // QDialog sends a FocusIn of its own, "by Tab", to the widget that had the focus
            // when it is shown again; that widget does not hold the focus yet, and nothing
            // arrived on it.
            const bool arrived = static_cast<QWidget*>(watched)->hasFocus();
            if (arrived && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                handler_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

// A label given a maximum width in its definition has room up to there in the window's drawing (a
// result's card). Its text keeps the designed face while it fits; a longer one, such as a sum
// of fifteen digits, is written in a smaller size of the same face, never smaller than this,
// centred on the designed line: shown whole, inside its card, and clear of the other controls.
constexpr int kSmallestFittedPixels = 12;
constexpr char kDesignedFont[] = "velmorDesignedFont";
// Twice the designed line's vertical centre, a whole number of pixels.
constexpr char kDesignedMiddleTwice[] = "velmorDesignedMiddleTwice";

bool HasRoom(const QLabel* label) { return label->maximumWidth() < QWIDGETSIZE_MAX; }

void RememberDesignedLine(QLabel* label)
{
    if (!HasRoom(label))
        return;
    label->setProperty(kDesignedFont, label->font());
    label->setProperty(kDesignedMiddleTwice, 2 * label->y() + label->height());
}

void FitToRoom(QLabel* label)
{
    QFont font = label->property(kDesignedFont).value<QFont>();
    label->setFont(font);
    while (label->sizeHint().width() > label->maximumWidth() && font.pixelSize() > kSmallestFittedPixels) {
        font.setPixelSize(font.pixelSize() - 1);
        label->setFont(font);
    }
    label->adjustSize();
    label->move(label->x(), (label->property(kDesignedMiddleTwice).toInt() - label->height()) / 2);
}

} // namespace

QFont DesignedFont(QFont font)
{
    // Windows rounds a point size to whole pixels of character height; Qt would otherwise
    // scale it with the screen's logical dpi and render fractional sizes.
    font.setPixelSize(
        qRound(font.pointSizeF() * conventions::kDesignDotsPerInch / conventions::kPointsPerInch));
    font.setFamilies({InstalledFamily(font.family())});
    return font;
}

void UseDesignedApplicationFont()
{
    QApplication::setFont(DesignedFont(QFont(QStringLiteral("MS Sans Serif"), 8)));
    // Until ApplyWindowDefinition gives them their designed fonts, controls already lay out
    // text in the faces the definitions name (an edit does as soon as it is created). For a
    // missing face Qt would ask fontconfig for fallbacks among all installed fonts and load
    // one of them, only for it to be replaced; the stand-in is loaded anyway.
    for (const auto& [designed, standIn] : conventions::kStandIns) {
        const QString face = QString::fromUtf8(designed);
        if (InstalledFamily(face) != face)
            QFont::insertSubstitution(face, QString::fromUtf8(standIn));
    }
}

void ApplyWindowDefinition(QWidget* window)
{
    GiveDesignedPlace(window);
    UseDesignedFont(window);
    UsePictureTextColours(window);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        UseDesignedFont(child);
        UseSystemBackground(child);
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        label->adjustSize();
        RememberDesignedLine(label);
    }
    auto* enterPresses = new TEnterPressesButton(window);
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->installEventFilter(enterPresses);
}

void SetBorderStyle(QWidget* window, TBorderStyle style)
{
    Qt::WindowFlags flags = window->windowType() | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style == TBorderStyle::bsSingle)
        flags |= Qt::WindowMinMaxButtonsHint;
    window->setWindowFlags(flags);
    window->setFixedSize(window->size());
}

void SetLabelText(QLabel* label, const QString& text)
{
    label->setText(text);
    // A label's text is its accessible name; QLabel does not announce the change itself, and
    // a screen reader should hear a new result or verdict.
    QAccessibleEvent changed(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    if (HasRoom(label))
        FitToRoom(label);
    else
        label->adjustSize();
}

void SetFontColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void OnFocusArrival(QWidget* widget, std::function<void()> handler)
{
    widget->installEventFilter(new TFocusArrival(std::move(handler), widget));
}

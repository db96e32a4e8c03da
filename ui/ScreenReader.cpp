/*
 * Supplies what assistive technology reads: roles taken from a widget property, label names copied
 * from their fields, and result text announced through a zero-sized child widget. The role factory
 * must be installed before a widget's accessible interface is first requested, because Qt caches
 * that interface.
 */
#include "ScreenReader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMetaEnum>
#include <QSet>
#include <QStringList>

namespace {

QAccessibleInterface* RoleFromProperty(const QString& /*className*/, QObject* object)
{
    // Returning null passes the object on to Qt's other factories, so a missing or unknown role
    // leaves the usual interface.
    if (!object || !object->isWidgetType())
        return nullptr;
    const QByteArray key = object->property("accessibleRole").toByteArray();
    if (key.isEmpty())
        return nullptr;
    bool known = false;
    const int role = QMetaEnum::fromType<QAccessible::Role>().keyToValue(key.constData(), &known);
    if (!known)
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role));
}

} // namespace

void UseAccessibleRoleProperty() { QAccessible::installFactory(&RoleFromProperty); }

void NameCaptionsAfterTheirFields(QWidget* window)
{
    // Children come in the order of the window's definition, the order in which Qt lists a
    // field's labels to assistive technology.
    QSet<const QWidget*> named;
    for (QLabel* label : window->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QWidget* field = label->buddy();
        // With two labels on one field, only the first takes the field's name.
        if (field && !field->accessibleName().isEmpty() && !named.contains(field)) {
            label->setAccessibleName(field->accessibleName());
            named.insert(field);
        }
    }
}

QString ShownText(const QList<const QLabel*>& labels)
{
    QStringList shown;
    for (const QLabel* label : labels) {
        // Skipping empty labels avoids doubled spaces: "12", "", "kg" gives "12 kg".
        if (!label->text().isEmpty())
            shown << label->text();
    }
    return shown.join(QLatin1Char(' '));
}

TAnnouncer::TAnnouncer(QWidget* window)
    : QWidget(window)
{
    setProperty("accessibleRole", QByteArrayLiteral("Notification"));
    setGeometry(0, 0, 0, 0);
    hide();
}

void TAnnouncer::Announce(const QString& text)
{
    setAccessibleName(text);
    // The name is set first so that it is in place when the widget appears; hiding again lets the
    // next call show it anew.
    show();
    hide();
}

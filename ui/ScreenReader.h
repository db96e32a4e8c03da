// What a screen reader needs of our windows beyond what they show: roles Qt cannot tell from a
// widget's class, a field's whole name where Orca looks for it, and the outcome of an action
// spoken while the focus stays where the user left it.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

// Gives a widget with the dynamic property "accessibleRole" (a QAccessible::Role key such as
// "Window") that role for assistive technology. Call once, before any window is created.
void UseAccessibleRoleProperty();

// Orca 43 speaks a field by the text of the first label tied to it (QLabel::setBuddy) and not by
// the field's own name: it would say the first line of a two-line caption alone, and no unit.
// The first label of each named field therefore carries the field's name.
void NameCaptionsAfterTheirFields(QWidget* window);

// The texts the labels show, one after another as one line; labels showing nothing are left out.
QString ShownText(const QList<const QLabel*>& labels);

// A notification no one sees. Orca 43 does not speak a changed label that lacks the focus (and
// Qt 6.4 sends such a change without the new text), but it speaks a notification as soon as one
// appears, wherever the focus is. This one has no size and appears for the moment of an
// announcement only.
class TAnnouncer : public QWidget {
public:
    explicit TAnnouncer(QWidget* window);
    void Announce(const QString& text);
};

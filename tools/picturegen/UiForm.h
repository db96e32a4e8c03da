#pragma once

#include <QRect>
#include <QString>

#include <vector>

// What the generator needs to know of one Designer form: the client area and, per control, the
// rectangle, class, caption and font that the window will show over the picture.
struct TUiControl {
    QString name;
    QString className;
    QRect geometry; // in the window's client coordinates
    QString text;
    QString fontFamily; // empty: the window's font
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
};

struct TUiForm {
    QString name;
    QSize clientSize;
    std::vector<TUiControl> controls;

    // Throws std::runtime_error naming the control and form when there is no such control, so a
    // renamed control stops the generator instead of silently misplacing a box.
    const TUiControl& Control(const QString& controlName) const;
    QRect Geometry(const QString& controlName) const { return Control(controlName).geometry; }
};

// Reads a .ui file; throws std::runtime_error when it cannot be opened or is not a form.
TUiForm ReadUiForm(const QString& path);

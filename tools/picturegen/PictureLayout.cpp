/*
 * Shifts control rectangles from client to picture coordinates by subtracting Image1's position.
 */
#include "Pictures.h"

// Keeps a reference, so form must outlive the layout; Image1 at (-16, -120) gives offset (16,
// 120).
TPictureLayout::TPictureLayout(const TUiForm& form)
    : form_(form)
    , offset_(-QPointF(form.Geometry(QStringLiteral("Image1")).topLeft()))
{
}

QRectF TPictureLayout::Control(const char* name) const
{
    return QRectF(form_.Geometry(QString::fromLatin1(name))).translated(offset_);
}

QRectF TPictureLayout::Group(std::initializer_list<const char*> names, qreal margin) const
{
    QRectF bounds;
    for (const char* name : names)
        bounds = bounds.isNull() ? Control(name) : bounds.united(Control(name));
    return bounds.adjusted(-margin, -margin, margin, margin);
}

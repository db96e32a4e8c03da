#pragma once

#include "UiForm.h"

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <initializer_list>

// Where the controls of a window fall on its picture. The picture control may sit at a negative
// offset (the shot window's at (-16, -120)); a client point p shows picture point p - Image1's
// position, so every rectangle read from the form is shifted by that.
class TPictureLayout {
public:
    explicit TPictureLayout(const TUiForm& form);

    QRectF Control(const char* name) const;
    // The bounding rectangle of a group of controls, widened by `margin` on every side.
    QRectF Group(std::initializer_list<const char*> names, qreal margin) const;
    // The window's client area on the picture.
    QRectF Client() const { return QRectF(offset_, QSizeF(form_.clientSize)); }

private:
    const TUiForm& form_;
    QPointF offset_;
};

// Each draws its picture in 1x picture pixels onto a painter already cleared to the picture's
// size; the @2x variant is the same call on a painter scaled by 2.
inline constexpr QSize kChooserSize(600, 600);
inline constexpr QSize kShotSize(600, 600);
inline constexpr QSize kBulletSize(600, 513);
void DrawChooserPicture(QPainter& p, const TUiForm& form);
void DrawShotPicture(QPainter& p, const TUiForm& form);
void DrawBulletPicture(QPainter& p, const TUiForm& form);

// The program icon, designed on a 53 x 64 grid and stretched to `tile`: square-cornered and
// filling the tile for the opaque window icon, `rounded` on transparency for the theme icons.
inline constexpr QSize kIconSize(53, 64);
void DrawIcon(QPainter& p, const QRectF& tile, bool rounded);

#include "Artwork.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

void DrawIcon(QPainter& p, const QRectF& tile, bool rounded)
{
    p.save();
    // Everything below is laid out on the 53 x 64 grid of the window icon.
    p.translate(tile.topLeft());
    p.scale(tile.width() / kIconSize.width(), tile.height() / kIconSize.height());
    const QRectF grid(QPointF(0, 0), QSizeF(kIconSize));

    QLinearGradient ground(0, 0, 0, grid.height());
    ground.setColorAt(0.0, QColor(58, 96, 112));
    ground.setColorAt(1.0, QColor(30, 52, 66));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    if (rounded)
        p.drawRoundedRect(grid, 9, 9);
    else
        p.drawRect(grid);
    // A soft light behind the shells, so they stand out even at 16 pixels.
    QRadialGradient glow(QPointF(26, 30), 30);
    glow.setColorAt(0.0, QColor(255, 236, 190, 90));
    glow.setColorAt(1.0, QColor(255, 236, 190, 0));
    p.setBrush(glow);
    if (rounded)
        p.drawRoundedRect(grid, 9, 9);
    else
        p.drawRect(grid);

    art::DrawShadow(p, QRectF(6, 53, 42, 8), 120);
    art::DrawShell(p, QRectF(29, 14, 15, 42), QColor(52, 130, 96), true);
    art::DrawShell(p, QRectF(10, 6, 19, 51), QColor(206, 54, 44), true);
    p.restore();
}

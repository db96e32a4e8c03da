/*
 * Paints one form's background picture by taking positions from the form's own controls, so the
 * art follows the layout. Boxes come first, then a cut-away shell fitted into the gap they leave,
 * then the figure and balloon placed from the verdict control. Later shapes cover earlier ones, so
 * the drawing order matters.
 */
#include "Artwork.h"
#include "Pictures.h"

#include <algorithm>

void DrawBulletPicture(QPainter& p, const TUiForm& form)
{
    const TPictureLayout at(form);
    const QRectF client = at.Client();
    art::FillPaper(p, QRectF(QPointF(0, 0), QSizeF(kBulletSize)), client.center());

    QRectF bulletPrice = at.Group({"Label2", "Edit1"}, 7);
    QRectF wadPrice = at.Group({"Label3", "Label12", "Edit2"}, 7);
    QRectF casePrice = at.Group({"Label7", "Edit6", "Label13"}, 7);
    // The three price boxes get common left and right edges from the widest of them; `columnRight`
    // then also bounds the gap for the shell.
    const qreal columnLeft = std::min({bulletPrice.left(), wadPrice.left(), casePrice.left()}) - 2;
    const qreal columnRight = std::max({bulletPrice.right(), wadPrice.right(), casePrice.right()}) + 4;
    for (QRectF* box : {&bulletPrice, &wadPrice, &casePrice}) {
        box->setLeft(columnLeft);
        box->setRight(columnRight);
    }
    QRectF powder = at.Group({"Label4", "Edit3", "Label5", "Edit4", "Label9", "Label14", "Edit7"}, 8);
    QRectF result = at.Group({"Label8", "Label1"}, 7);
    result.setRight(powder.right());
    const QRectF primer = at.Group({"Label6", "Edit5"}, 8);

    for (const QRectF& box : {bulletPrice, wadPrice, casePrice, powder, result, primer})
        art::DrawFramedBox(p, box);

    // One cut-away slug cartridge, left of the centre, between the left column and the powder box.
    const qreal shellWidth = 72;
    const qreal free = powder.left() - columnRight;
    const qreal shellLeft = columnRight + (free - shellWidth) / 2 - 6;
    const qreal shellBottom = primer.top() - 26;
    // 72 * 3.05 makes the hull about 220 px tall; the slug's nose rises another 72 * 0.42, about
    // 30 px, above `shellTop`.
    const qreal shellTop = shellBottom - shellWidth * 3.05;
    art::DrawShadow(p, QRectF(shellLeft - 16, shellBottom - 8, shellWidth + 32, 20), 70);
    art::DrawCutawayShell(p, QRectF(shellLeft, shellTop, shellWidth, shellBottom - shellTop),
        QColor(46, 120, 84), art::TLoad::Slug, 23u);

    // The reloader at the lower right, his balloon around the verdict line.
    const QRectF verdict = at.Control("Label15");
    const qreal widestVerdict = 160; // "Слишком дорого!", bold 19 px Times New Roman: about 152 px
    const QRectF balloon(verdict.left() - 16, verdict.top() - 12, widestVerdict + 30, verdict.height() + 24);
    const qreal headRadius = 30;
    const QPointF head(client.right() - headRadius - 26, balloon.bottom() + headRadius + 4);
    art::DrawFigure(p, head, headRadius, client.bottom(), true);
    // Drawn after the figure so the tail stays on top. The tip lands 34 - 27 = 7 px below the
    // balloon and 48 px left of the head's centre.
    art::DrawBalloon(p, balloon, QPointF(head.x() - headRadius * 1.6, head.y() - headRadius * 0.9));
}

#include "Artwork.h"
#include "Pictures.h"

#include <algorithm>

void DrawShotPicture(QPainter& p, const TUiForm& form)
{
    const TPictureLayout at(form);
    const QRectF client = at.Client();
    art::FillPaper(p, QRectF(QPointF(0, 0), QSizeF(kShotSize)), client.center());

    const QRectF shotPrice = at.Group({"Label4", "Edit4", "Label13"}, 8);
    const QRectF primerPrice = at.Group({"Label7", "Edit7"}, 8);
    // The left column's boxes share one width so the column reads as a column.
    QRectF shotCharge = at.Group({"Label5", "Edit5", "Label12"}, 7);
    QRectF casePrice = at.Group({"Label8", "Edit8", "Label15"}, 7);
    QRectF wadPrice = at.Group({"Label6", "Edit6", "Label18"}, 7);
    const qreal columnLeft = std::min({shotCharge.left(), casePrice.left(), wadPrice.left()}) - 2;
    const qreal columnRight = std::max({shotCharge.right(), casePrice.right(), wadPrice.right()}) + 4;
    for (QRectF* box : {&shotCharge, &casePrice, &wadPrice}) {
        box->setLeft(columnLeft);
        box->setRight(columnRight);
    }
    // The powder box and the result box below it share their right edge; the result box gets
    // room for a sum longer than the "много" shown before the first calculation.
    QRectF powder = at.Group(
        {"Label1", "Label14", "Edit1", "Label2", "Label16", "Edit2", "Label3", "Label17", "Edit3"}, 8);
    QRectF result = at.Group({"Label9", "Label10"}, 6);
    powder.setBottom(at.Control("Label9").top() - 6);
    result.setTop(powder.bottom() + 3);
    result.setRight(powder.right());
    result.setBottom(at.Control("Label10").bottom() + 6);

    for (const QRectF& box : {shotPrice, shotCharge, casePrice, wadPrice, primerPrice, powder, result})
        art::DrawFramedBox(p, box);

    // Two cut-away shells stand in the free middle, between the left column and the powder box,
    // below the shot-price box and above the primer box.
    const QRectF middle(QPointF(columnRight, shotPrice.bottom()), QPointF(powder.left(), primerPrice.top()));
    const qreal shellWidth = 62;
    const qreal shellBottom = middle.bottom() - 22;
    const qreal shellTop = shellBottom - shellWidth * 3.3;
    const qreal gap = (middle.width() - 2 * shellWidth) / 3;
    for (int i = 0; i < 2; ++i) {
        const qreal left = middle.left() + gap + i * (shellWidth + gap);
        art::DrawShadow(p, QRectF(left - 14, shellBottom - 8, shellWidth + 28, 18), 70);
        art::DrawCutawayShell(p, QRectF(left, shellTop, shellWidth, shellBottom - shellTop),
            i == 0 ? QColor(196, 52, 44) : QColor(52, 102, 170),
            i == 0 ? art::TLoad::SmallShot : art::TLoad::Buckshot, 11u + static_cast<unsigned>(i));
    }

    // The reloader in the lower right corner speaks the verdict and the warning line. The warning
    // is the wider: "Легче в магазине купить!" is about 205 px in 19 px Times New Roman.
    const QRectF verdict = at.Group({"Label11", "Label19"}, 0);
    const qreal widestLine = 205;
    const QRectF balloon(
        verdict.left() - 11, verdict.top() - 9, widestLine + 19, verdict.bottom() - verdict.top() + 16);
    // He stands in the corner right of the balloon, head above its upper edge, partly outside the
    // window as if leaning in.
    const qreal headRadius = 19;
    const QPointF head(client.right() - headRadius - 3, balloon.top() - headRadius * 0.55);
    art::DrawFigure(p, head, headRadius, client.bottom(), false);
    art::DrawBalloon(p, balloon, QPointF(head.x() - headRadius * 0.72, head.y() + headRadius * 0.8));
}

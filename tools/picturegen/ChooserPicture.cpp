/*
 * Paints a still life of reloading gear on white, arranged around the rectangles of the form's
 * prompt, buttons and address. The entry function at the end turns those rectangles into a place
 * for each object and calls one helper per object. Helpers paint back to front with opaque shapes,
 * so the order of calls decides what covers what. Most of them leave their last pen and brush on
 * the painter, so each sets its own before drawing. Grain and pellet positions come from fixed
 * seeds, which keeps the picture the same on every run.
 */
#include "Artwork.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace {

const QColor kEnamel(52, 100, 86);
const QColor kSteel(170, 176, 184);

// Shades a shape as an upright cylinder lit from the left: the highlight sits at 20% of the width
// and the right edge is darkest. Both end points have y = 0, so only x affects the colour.
QLinearGradient Across(qreal left, qreal right, const QColor& base)
{
    QLinearGradient g(left, 0, right, 0);
    g.setColorAt(0.0, base.darker(140));
    g.setColorAt(0.2, base.lighter(125));
    g.setColorAt(0.55, base);
    g.setColorAt(1.0, base.darker(160));
    return g;
}

void Bar(QPainter& p, const QRectF& r, const QColor& base, qreal radius = 2)
{
    p.setBrush(Across(r.left(), r.right(), base));
    p.setPen(art::Ink(1.3));
    p.drawRoundedRect(r, radius, radius);
}

// A clear plastic bottle on the press, filled to `level` (0..1) with shot or powder.
void DrawBottle(QPainter& p, const QRectF& r, bool shot, art::TRandom& random)
{
    // The top 12% is left for the cap, which is 14% tall and drawn last, so it overlaps the body
    // and hides the joint.
    const QRectF body = r.adjusted(0, r.height() * 0.12, 0, 0);
    const QRectF fill(
        body.left() + 2, body.top() + body.height() * 0.3, body.width() - 4, body.height() * 0.7 - 2);
    p.setPen(Qt::NoPen);
    p.setBrush(shot ? QColor(150, 154, 160) : QColor(66, 66, 74));
    p.drawRect(fill);
    // Grains are laid past the edges of the fill so no gap shows there; the clip trims them. It
    // must be restored before the glass and cap, which reach outside the fill.
    p.save();
    p.setClipRect(fill);
    // Each row takes one random offset of 0 to 3 px, which breaks up the grid. The number of rows
    // therefore decides where the shared generator stands for the next bottle.
    for (qreal y = fill.bottom() - 2; y > fill.top() - 3; y -= shot ? 3.6 : 2.4)
        for (qreal x = fill.left() + random.Uniform(0, 3); x < fill.right() + 2; x += shot ? 4.2 : 2.8) {
            p.setBrush(shot ? QColor(200, 204, 210) : QColor(110, 110, 120));
            p.drawEllipse(QPointF(x, y), shot ? 1.5 : 0.8, shot ? 1.5 : 0.8);
        }
    p.restore();
    // The glass is translucent and painted over the grains, so its bright band at 25% reads as a
    // reflection in front of them.
    QLinearGradient glass(body.left(), 0, body.right(), 0);
    glass.setColorAt(0.0, QColor(255, 255, 255, 40));
    glass.setColorAt(0.25, QColor(255, 255, 255, 150));
    glass.setColorAt(0.5, QColor(255, 255, 255, 30));
    glass.setColorAt(1.0, QColor(200, 210, 220, 90));
    p.setBrush(glass);
    p.setPen(art::Ink(1.3));
    p.drawRoundedRect(body, 5, 5);
    Bar(p, QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.14),
        QColor(60, 60, 64), 2);
}

// Head, tool plate and pivot hang at fixed distances below `top` (64, 148 and 196 px), while the
// base is measured up from `baseBottom`. Only the columns and the space under the tool plate
// stretch with the height.
void DrawPress(QPainter& p, qreal centre, qreal top, qreal baseBottom, qreal rightLimit)
{
    art::TRandom random(5);
    const qreal baseTop = baseBottom - 22;
    const qreal headTop = top + 64;
    const qreal toolTop = headTop + 84;
    art::DrawShadow(p, QRectF(centre - 82, baseBottom - 12, 164, 22), 80);

    // Handle first, so the press body covers its root: a lever from the pivot on the right
    // column up to the knob, and the link that drives the tool head.
    const QPointF pivot(centre + 40, toolTop + 48);
    // The knob's radius is 9, so a centre 11 px inside `rightLimit` leaves 2 px before the
    // outline.
    const QPointF knob(rightLimit - 11, top + 14);
    // Strokes the line twice: the wider ink pass shows 1.3 px on each side of the coloured one and
    // so becomes the outline, round ends included.
    const auto rod = [&p](QPointF from, QPointF to, qreal width, const QColor& colour) {
        p.setPen(QPen(art::kInk, width + 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    };
    rod(pivot, knob, 6, kSteel.lighter(108));
    QRadialGradient ball(knob + QPointF(-3, -3), 11);
    ball.setColorAt(0.0, QColor(96, 96, 104));
    ball.setColorAt(1.0, QColor(20, 20, 24));
    p.setBrush(ball);
    p.setPen(art::Ink(1.3));
    p.drawEllipse(knob, 9, 9);

    // The columns run from 10 px below `headTop` to 2 px below `baseTop`; the head and base bars
    // painted later cover both ends.
    for (const qreal x : {centre - 36.0, centre + 36.0})
        Bar(p, QRectF(x - 5, headTop + 10, 10, baseTop - headTop - 8), kSteel, 3);

    // The loading station: a shell stands under the die of the tool head.
    art::DrawShell(p, QRectF(centre - 24, baseTop - 62, 24, 60), QColor(196, 52, 44), false);
    // The die spans -27 to +3 around `centre` and the shell -24 to 0, so both share the axis at
    // -12. Move them together.
    Bar(p, QRectF(centre - 27, toolTop + 12, 30, 18), kSteel, 2);
    Bar(p, QRectF(centre + 8, toolTop + 12, 22, 26), kSteel, 2);
    // Painted after the dies because it overlaps their top 2 px, which makes them look fixed into
    // the plate.
    Bar(p, QRectF(centre - 52, toolTop, 104, 14), kEnamel, 3);
    rod(QPointF(centre + 48, toolTop + 7), pivot, 4.5, kEnamel.lighter(125));
    p.setBrush(kSteel);
    p.setPen(art::Ink(1.2));
    p.drawEllipse(pivot, 4.5, 4.5);

    Bar(p, QRectF(centre - 66, baseTop, 132, 22), kEnamel, 5);
    p.setPen(QPen(kEnamel.lighter(150), 1.2));
    p.drawLine(QPointF(centre - 60, baseTop + 4), QPointF(centre + 60, baseTop + 4));

    // Head with the charge bar and the two bottles: shot on the left, powder on the right.
    Bar(p, QRectF(centre - 52, headTop, 104, 22), kEnamel, 4);
    Bar(p, QRectF(centre - 58, headTop - 8, 116, 9), kSteel, 2);
    // Both bottles stand on the charge bar at `headTop - 8`. With `headTop` at `top + 64` the left
    // one is 56 px tall and the right one, starting 12 px lower, 44 px.
    DrawBottle(p, QRectF(centre - 42, top, 36, headTop - 8 - top), true, random);
    DrawBottle(p, QRectF(centre + 6, top + 12, 36, headTop - 20 - top), false, random);
}

void DrawPowderCan(QPainter& p, const QRectF& r)
{
    art::DrawShadow(p, QRectF(r.left() - 8, r.bottom() - 8, r.width() + 16, 18), 70);
    const QColor tin(160, 44, 40);
    QPainterPath can;
    // The bottom edge bulges: its ends are 4 px above `r.bottom()` and the control point 4 px
    // below, so the curve's lowest point just touches `r.bottom()`.
    can.moveTo(r.left(), r.bottom() - 4);
    can.lineTo(r.left(), r.top() + 22);
    can.quadTo(r.left(), r.top() + 10, r.left() + 14, r.top() + 10);
    can.lineTo(r.right() - 14, r.top() + 10);
    can.quadTo(r.right(), r.top() + 10, r.right(), r.top() + 22);
    can.lineTo(r.right(), r.bottom() - 4);
    can.quadTo(r.center().x(), r.bottom() + 4, r.left(), r.bottom() - 4);
    p.setBrush(Across(r.left(), r.right(), tin));
    p.setPen(art::Ink(1.5));
    p.drawPath(can);
    // Cream label with a flame: powder, without words.
    const QRectF label(r.left() + 1, r.top() + 40, r.width() - 2, r.height() - 62);
    p.setBrush(Across(label.left(), label.right(), QColor(246, 236, 210)));
    p.setPen(art::Ink(1.1));
    p.drawRect(label);
    QPainterPath flame;
    // The flame has a fixed size, from 22 px above `c` to 16 px below it. Lowering `c` by 4 px
    // nearly centres it, with 18 px above the label's middle and 20 px below.
    const QPointF c = label.center() + QPointF(0, 4);
    flame.moveTo(c + QPointF(0, -22));
    flame.cubicTo(c + QPointF(16, -6), c + QPointF(14, 16), c + QPointF(0, 16));
    flame.cubicTo(c + QPointF(-14, 16), c + QPointF(-16, -2), c + QPointF(-5, -10));
    flame.cubicTo(c + QPointF(-4, -2), c + QPointF(-1, 0), c + QPointF(0, -22));
    p.setBrush(QColor(232, 128, 40));
    p.drawPath(flame);
    p.setBrush(QColor(250, 206, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c + QPointF(0, 8), 5, 7);
    p.setPen(QPen(tin.darker(140), 2));
    p.drawLine(QPointF(label.left() + 6, label.top() + 6), QPointF(label.right() - 6, label.top() + 6));
    p.drawLine(QPointF(label.left() + 6, label.bottom() - 6), QPointF(label.right() - 6, label.bottom() - 6));
    // Spout cap.
    Bar(p, QRectF(r.center().x() - 11, r.top(), 22, 13), QColor(40, 40, 44), 3);
}

// Body and frill are separate paths that meet at `neckY`, 12 px either side of the middle. The
// cord is drawn over that seam, so a change to the neck has to be made in all three. Spilled
// pellets come last and may land up to 26 px right of `r`.
void DrawShotBag(QPainter& p, const QRectF& r, art::TRandom& random)
{
    art::DrawShadow(p, QRectF(r.left() - 4, r.bottom() - 10, r.width() + 8, 20), 70);
    const QColor linen(222, 204, 164);
    const qreal neckY = r.top() + 24;
    const qreal cx = r.center().x();
    QPainterPath bag;
    bag.moveTo(cx - 12, neckY);
    bag.cubicTo(cx - 30, neckY + 10, r.left() - 2, r.top() + r.height() * 0.55, r.left() + 4, r.bottom() - 8);
    bag.quadTo(cx, r.bottom() + 6, r.right() - 4, r.bottom() - 8);
    bag.cubicTo(r.right() + 2, r.top() + r.height() * 0.55, cx + 30, neckY + 10, cx + 12, neckY);
    bag.closeSubpath();
    QRadialGradient g(QPointF(cx - 14, r.center().y()), r.width() * 0.8);
    g.setColorAt(0.0, linen.lighter(110));
    g.setColorAt(1.0, linen.darker(125));
    p.setBrush(g);
    p.setPen(art::Ink(1.5));
    p.drawPath(bag);
    QPainterPath frill;
    frill.moveTo(cx - 12, neckY);
    frill.lineTo(cx - 20, r.top() + 4);
    frill.quadTo(cx, r.top() + 10, cx + 20, r.top() + 2);
    frill.lineTo(cx + 12, neckY);
    frill.closeSubpath();
    p.setBrush(linen);
    p.drawPath(frill);
    p.setPen(QPen(QColor(150, 70, 50), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - 14, neckY), QPointF(cx + 14, neckY));
    p.drawLine(QPointF(cx + 10, neckY), QPointF(cx + 20, neckY + 14));
    // A stamp of three pellets instead of lettering.
    const QPointF stamp(cx - 2, r.top() + r.height() * 0.64);
    p.setPen(QPen(QColor(70, 90, 130, 200), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(stamp, 15, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 90, 130, 200));
    for (const QPointF d : {QPointF(-5, 2.5), QPointF(5, 2.5), QPointF(0, -4)})
        p.drawEllipse(stamp + d, 3.6, 3.6);
    // Shot spilled in front.
    for (int i = 0; i < 9; ++i) {
        const QPointF at(
            random.Uniform(r.right() - 10, r.right() + 26), random.Uniform(r.bottom() - 6, r.bottom() + 6));
        QRadialGradient pellet(at + QPointF(-1, -1), 3);
        pellet.setColorAt(0.0, QColor(220, 224, 230));
        pellet.setColorAt(1.0, QColor(90, 94, 100));
        p.setBrush(pellet);
        p.setPen(QPen(QColor(70, 72, 78), 0.6));
        p.drawEllipse(at, 2.4, 2.4);
    }
}

// An open flat of primers seen from above and in front.
void DrawPrimerTray(QPainter& p, const QRectF& r)
{
    art::DrawShadow(p, QRectF(r.left() - 8, r.bottom() - 7, r.width() + 16, 14), 70);
    const qreal front = 6;
    const qreal skew = 8;
    const QRectF face(r.left(), r.bottom() - front, r.width(), front);
    QPolygonF topFace;
    topFace << QPointF(r.left() + skew, r.top()) << QPointF(r.right() - skew, r.top()) << face.topRight()
            << face.topLeft();
    const QColor box(206, 84, 60);
    p.setPen(art::Ink(1.2));
    p.setBrush(box.lighter(112));
    p.drawPolygon(topFace);
    p.setBrush(box.darker(120));
    p.drawRect(face);
    const int columns = 9;
    const int rows = 3;
    for (int row = 0; row < rows; ++row) {
        // Rows are placed at their middles, t = 1/6, 1/2 and 5/6, from back to front. The side
        // inset shrinks with t, from about 11.7 px to 6.3 px, so the cups follow the slanted sides
        // of the tray.
        const qreal t = (row + 0.5) / rows;
        const qreal y = r.top() + (face.top() - r.top()) * t;
        const qreal left = r.left() + skew * (1 - t) + 5;
        const qreal right = r.right() - skew * (1 - t) - 5;
        for (int col = 0; col < columns; ++col) {
            const QPointF at(left + (right - left) * (col + 0.5) / columns, y);
            QRadialGradient cup(at + QPointF(-1.2, -1), 4);
            cup.setColorAt(0.0, QColor(252, 234, 176));
            cup.setColorAt(1.0, QColor(178, 134, 56));
            p.setBrush(cup);
            p.setPen(art::Ink(0.7));
            p.drawEllipse(at, 3.9, 2.6);
        }
    }
}

// Felt wads stacked in a short column.
void DrawWadStack(QPainter& p, const QRectF& r, int count)
{
    art::DrawShadow(p, QRectF(r.left() - 8, r.bottom() - 6, r.width() + 16, 12), 70);
    const QColor felt(184, 142, 96);
    const qreal rim = r.width() * 0.16;
    // One rim height is set aside for the top ellipse and the rest is shared out. For a 28 x 40
    // stack of 5, `rim` is 4.48 and `each` about 7.1. `count` is a divisor and must be at least 1.
    const qreal each = (r.height() - rim) / count;
    for (int i = 0; i < count; ++i) {
        const qreal bottom = r.bottom() - i * each;
        QPainterPath side;
        side.moveTo(r.left(), bottom - each - rim / 2);
        side.lineTo(r.left(), bottom - rim / 2);
        // Starting at the left, the half turn passes through the bottom, giving the curved front
        // edge. The wad above bulges down over this one's straight top line, so the stack has to
        // be built upwards.
        side.arcTo(QRectF(r.left(), bottom - rim, r.width(), rim), 180, 180);
        side.lineTo(r.right(), bottom - each - rim / 2);
        side.closeSubpath();
        p.setBrush(Across(r.left(), r.right(), i % 2 ? felt : felt.darker(108)));
        p.setPen(art::Ink(1.0));
        p.drawPath(side);
    }
    p.setBrush(felt.lighter(118));
    // `count * each + rim` equals the full height, so this ellipse starts exactly at `r.top()`.
    // The pale disc after it sits 3 px higher and so sticks out of `r`.
    p.drawEllipse(QRectF(r.left(), r.bottom() - count * each - rim, r.width(), rim));
    p.setBrush(QColor(246, 242, 232));
    p.drawEllipse(QRectF(r.left() + 2, r.bottom() - count * each - rim - 3, r.width() - 4, rim * 0.9));
}

void DrawLyingShell(
    QPainter& p, QPointF rimCentre, qreal length, qreal width, const QColor& hull, qreal angle)
{
    p.save();
    // Moving the origin before rotating makes the shell turn about the middle of its rim, since
    // its rectangle stands on the origin. Positive angles turn clockwise: 90 would point the mouth
    // to the right.
    p.translate(rimCentre);
    p.rotate(angle);
    art::DrawShell(p, QRectF(-width / 2, -length, width, length), hull, true);
    p.restore();
}

} // namespace

void DrawChooserPicture(QPainter& p, const TUiForm& form)
{
    const TPictureLayout at(form);
    const QRectF client = at.Client();
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(kChooserSize)), Qt::white);

    // Areas kept white: the prompt, the buttons and the contact address.
    const QRectF prompt = at.Group({"Label2", "Label3"}, 10);
    const QRectF buttons = at.Group({"Button1", "Button2"}, 8);
    const QRectF address = at.Group({"Label4"}, 8);
    art::TRandom random(3);

    // Starts right of whichever kept area reaches further. The 32 px gap also holds the upright
    // shell, which ends 30 px right of the buttons.
    const qreal pressLeft = std::max(prompt.right(), buttons.right()) + 32;
    const qreal pressCentre = (pressLeft + client.right()) / 2 - 6;
    DrawPress(p, pressCentre, address.bottom() + 12, buttons.bottom(), client.right());

    // The can ends 12 px above the prompt area. Its label is 62 px shorter than the can, so the
    // prompt has to begin more than 102 px below the client top for the label to have any height.
    DrawPowderCan(p, QRectF(client.left() + 22, client.top() + 28, 78, prompt.top() - 40 - client.top()));
    DrawShotBag(
        p, QRectF(client.left() + 116, client.top() + 56, 86, prompt.top() - 70 - client.top()), random);

    // A loaded shell stands between the buttons and the press; two more lie in front of it.
    const qreal tableY = client.bottom() - 6;
    art::DrawShadow(p, QRectF(buttons.right() + 2, buttons.bottom() - 8, 34, 14), 70);
    art::DrawShell(p, QRectF(buttons.right() + 8, buttons.bottom() - 74, 22, 72), QColor(52, 102, 170), true);
    art::DrawShadow(p, QRectF(pressLeft - 24, tableY - 8, 170, 16), 60);
    // At 96 degrees the mouth points right and dips about 7 px below the rim; at -84 the other
    // shell points left with its mouth about 7 px up. The rims lie at the outer ends, so the
    // mouths face each other.
    DrawLyingShell(p, QPointF(pressLeft - 16, tableY - 11), 70, 21, QColor(196, 52, 44), 96);
    DrawLyingShell(p, QPointF(client.right() - 6, tableY - 11), 70, 21, QColor(46, 120, 84), -84);

    DrawWadStack(p, QRectF(pressLeft - 38, prompt.top() - 50, 28, 40), 5);
    // The tray fills the strip under the buttons, from 6 px below them to 8 px above the client
    // bottom. Its front face takes 6 px, so that strip must be taller than 20 px for the top face
    // to show.
    DrawPrimerTray(
        p, QRectF(buttons.left() + 24, buttons.bottom() + 6, 110, client.bottom() - buttons.bottom() - 14));
}

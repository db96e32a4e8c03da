/*
 * Paints the pieces of an illustration with QPainter: paper, framed boxes, speech balloons,
 * shadows, shells from outside and cut open, and a figure. Callers pass rectangles or points, and
 * nearly every measure inside is a fraction of the shell's width or the head's radius, so a
 * drawing scales as a whole. Shapes are painted back to front and later ones hide the edges of
 * earlier ones, which makes the order of the calls part of the picture. Both shell functions take
 * their measures from TShellFrame. Small helpers such as Layer and DrawPellet leave their pen and
 * brush set; the exported functions that change the painter save and restore it.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {

namespace {

const QColor kBrass(214, 168, 70);
const QColor kLead(140, 145, 152);
const QColor kPowder(70, 70, 80);
const QColor kPaperWad(220, 204, 166);
const QColor kFelt(180, 138, 92);
const QColor kCard(246, 242, 232);
const QColor kContainer(236, 241, 245);
const QColor kSkin(244, 205, 165);
const QColor kJacket(112, 140, 78);
const QColor kCap(222, 132, 48);
const QColor kHair(110, 70, 40);

// Left-to-right shading that makes a flat band read as a cylinder lit from the upper left.
QLinearGradient Cylinder(qreal left, qreal right, const QColor& base)
{
    // Both ends have the same y, so the colour depends on x alone. For a band from 0 to 100 the
    // brightest line is at 16, the plain base colour is reached at 62, and both edges are
    // darkened, the right one more.
    QLinearGradient g(left, 0, right, 0);
    g.setColorAt(0.0, base.darker(150));
    g.setColorAt(0.16, base.lighter(125));
    g.setColorAt(0.30, base.lighter(112));
    g.setColorAt(0.62, base);
    g.setColorAt(1.0, base.darker(165));
    return g;
}

void Ellipse(QPainter& p, QPointF centre, qreal rx, qreal ry) { p.drawEllipse(centre, rx, ry); }

// One lead ball with its highlight.
void DrawPellet(QPainter& p, QPointF centre, qreal radius)
{
    // The highlight sits 0.35 radius up and left of the centre. The far edge of the ball is then
    // about 1.5 radii away from it, beyond the gradient's 1.3, so the lower right rim is filled
    // with the darkest colour.
    QRadialGradient g(centre + QPointF(-radius * 0.35, -radius * 0.35), radius * 1.3);
    g.setColorAt(0.0, kLead.lighter(150));
    g.setColorAt(0.5, kLead);
    g.setColorAt(1.0, kLead.darker(150));
    p.setBrush(g);
    // The outline follows the size of the ball but never gets thinner than 0.6; the floor applies
    // below a radius of 5, where 0.12 * radius would be less.
    p.setPen(QPen(kLead.darker(220), std::max<qreal>(0.6, radius * 0.12)));
    Ellipse(p, centre, radius, radius);
}

// Grains scattered over a layer (powder granules, felt fibres), clipped to it.
void Speckle(QPainter& p, const QRectF& area, const QColor& light, const QColor& dark, qreal size, int count,
    TRandom& random)
{
    p.save();
    // Intersecting keeps the caller's clip in force; replacing it would let grains show outside
    // the shell's interior.
    p.setClipRect(area, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    // Each grain takes three numbers from the shared generator. Changing a count therefore also
    // moves the grains of every layer speckled later with the same generator.
    for (int i = 0; i < count; ++i) {
        const QPointF at(
            random.Uniform(area.left(), area.right()), random.Uniform(area.top(), area.bottom()));
        const qreal r = random.Uniform(size * 0.5, size);
        p.setBrush(i % 2 ? light : dark);
        Ellipse(p, at, r, r * 0.8);
    }
    p.restore();
}

// A flat layer of the cut: filled, outlined thinly, so each component reads separately.
void Layer(QPainter& p, const QRectF& r, const QBrush& fill)
{
    p.setBrush(fill);
    p.setPen(QPen(kInk, 0.8));
    p.drawRect(r);
}

// Measures shared by the outside and the cut view, so that both show the same shell. Apart from
// the edges they depend on the width only; a taller body just gets a longer tube. For a width of
// 100 the rim is 10 high and sticks out by 6 on each side, beyond the given rectangle, and the
// head begins 62 above the bottom. The brass, 4.5, is thinner than the hull wall, 7.5, which
// leaves 3 for the hull inside the head.
struct TShellFrame {
    qreal left, right, top, bottom, width, centre;
    qreal rimHeight, rimOverhang, groove, headTop, wall, brass;

    explicit TShellFrame(const QRectF& body)
        : left(body.left())
        , right(body.right())
        , top(body.top())
        , bottom(body.bottom())
        , width(body.width())
        , centre(body.center().x())
        , rimHeight(body.width() * 0.10)
        , rimOverhang(body.width() * 0.06)
        , groove(body.width() * 0.05)
        , headTop(body.bottom() - body.width() * 0.62)
        , wall(body.width() * 0.075)
        , brass(body.width() * 0.045)
    {
    }
};

// The brass head as seen from outside: head, extractor groove and rim.
void DrawHeadExterior(QPainter& p, const TShellFrame& f)
{
    p.setPen(Ink(1.2));
    // The parts are stacked upwards from the bottom. With a width of 100 and the bottom at 200,
    // the rim covers 190 to 200, the groove 185 to 190, set in by 3.5 on each side, and the head
    // 138 to 185.
    const qreal grooveTop = f.bottom - f.rimHeight - f.groove;
    p.setBrush(Cylinder(f.left, f.right, kBrass));
    p.drawRect(QRectF(f.left, f.headTop, f.width, grooveTop - f.headTop));
    const qreal inset = f.width * 0.035;
    p.setBrush(Cylinder(f.left, f.right, kBrass.darker(125)));
    p.drawRect(QRectF(f.left + inset, grooveTop, f.width - 2 * inset, f.groove));
    p.setBrush(Cylinder(f.left - f.rimOverhang, f.right + f.rimOverhang, kBrass));
    p.drawRoundedRect(
        QRectF(f.left - f.rimOverhang, f.bottom - f.rimHeight, f.width + 2 * f.rimOverhang, f.rimHeight), 1.2,
        1.2);
}

} // namespace

QPen Ink(qreal width)
{
    // Round joins keep the sharp corners of the polygons from growing spikes, and round caps let
    // separate strokes meet without notches.
    QPen pen(kInk, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

qreal TRandom::Uniform(qreal low, qreal high)
{
    // Numerical Recipes' LCG: good enough for scattering grains, identical on every platform.
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, so they are dropped. The
    // remaining 24 bits divided by 2^24 give a fraction from 0 up to but not including 1: 8388608
    // gives 0.5, the middle of the range. Equal limits return that limit.
    return low + (high - low) * (state_ >> 8) / qreal(1u << 24);
}

void FillPaper(QPainter& p, const QRectF& area, QPointF centre)
{
    // The radius is 0.6 of the diagonal. An area of 300 by 400 has a diagonal of 500 and a radius
    // of 300; seen from its middle the corners are 250 away, so they do not quite reach the edge
    // colour. Beyond the radius the edge colour simply continues.
    QRadialGradient g(centre, std::hypot(area.width(), area.height()) * 0.6);
    g.setColorAt(0.0, QColor(250, 243, 228));
    g.setColorAt(1.0, QColor(236, 222, 192));
    p.fillRect(area, g);
}

void DrawFramedBox(QPainter& p, const QRectF& box)
{
    p.save();
    const qreal radius = 7;
    // The translucent shadow goes first, shifted right and down; the opaque box then covers all
    // but the strip that sticks out.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 90, 50, 45));
    p.drawRoundedRect(box.translated(2, 3), radius, radius);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, QColor(255, 251, 241));
    fill.setColorAt(1.0, QColor(251, 242, 222));
    p.setBrush(fill);
    p.setPen(QPen(QColor(160, 124, 78), 1.6));
    p.drawRoundedRect(box, radius, radius);
    // A thin inner line gives the frame a printed-card look without darkening the text area.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(214, 188, 146), 0.9));
    p.drawRoundedRect(box.adjusted(3, 3, -3, -3), radius - 2.5, radius - 2.5);
    p.restore();
}

void DrawBalloon(QPainter& p, const QRectF& body, QPointF tailTip)
{
    p.save();
    // At most half the height, so that the two corners on one side of a low balloon do not
    // overlap.
    const qreal radius = std::min<qreal>(16, body.height() / 2);
    QPainterPath outline;
    outline.addRoundedRect(body, radius, radius);
    // The tail leaves the side facing the tip, as close to the tip as the rounded corners allow.
    const auto along = [](qreal wanted, qreal low, qreal high) {
        // std::clamp requires low <= high. A narrow body breaks that: at 40 by 40 the radius is 16
        // and half the tail 8, so the range for x would run from 24 to 16, and the tail goes to
        // the middle, 20.
        return low <= high ? std::clamp(wanted, low, high) : (low + high) / 2;
    };
    const qreal half = std::min<qreal>(8, body.height() / 4);
    // The root of the tail lies this far inside the body. The two shapes must overlap for the
    // union below to join them into one.
    const qreal inset = 4;
    QPolygonF tail;
    // The sides are tested before top and bottom, so a tip that is diagonally off the body gets
    // its tail from the side. For a body 100 wide and 60 high with the tip at (130, 10), y is
    // limited to 16 to 44 and becomes 16, and the root runs from (96, 8) to (96, 24).
    if (tailTip.x() > body.right()) {
        const qreal y = along(tailTip.y(), body.top() + radius / 2 + half, body.bottom() - radius / 2 - half);
        tail << QPointF(body.right() - inset, y - half) << tailTip << QPointF(body.right() - inset, y + half);
    } else if (tailTip.x() < body.left()) {
        const qreal y = along(tailTip.y(), body.top() + radius / 2 + half, body.bottom() - radius / 2 - half);
        tail << QPointF(body.left() + inset, y - half) << tailTip << QPointF(body.left() + inset, y + half);
    } else {
        const qreal x = along(tailTip.x(), body.left() + radius + half, body.right() - radius - half);
        // Here the tip lies between the left and right edges; its position relative to the middle
        // decides between the lower and the upper edge.
        const qreal edge = tailTip.y() > body.center().y() ? body.bottom() - inset : body.top() + inset;
        tail << QPointF(x - half, edge) << tailTip << QPointF(x + half, edge);
    }
    QPainterPath tailPath;
    tailPath.addPolygon(tail);
    tailPath.closeSubpath();
    // One joined outline is stroked once, so no line crosses the place where the tail meets the
    // body.
    outline = outline.united(tailPath);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 70, 40, 40));
    p.drawPath(outline.translated(2.5, 3));
    p.setBrush(QColor(255, 255, 255));
    p.setPen(Ink(1.7));
    p.drawPath(outline);
    p.restore();
}

void DrawShadow(QPainter& p, const QRectF& ellipse, int alpha)
{
    p.save();
    // A round gradient squeezed to the ellipse: the painter is scaled, so the gradient is set
    // up around the origin after the transform.
    const qreal radius = ellipse.width() / 2;
    p.translate(ellipse.center());
    // The width is a divisor and must not be zero. For an ellipse of 80 by 20 the radius is 40 and
    // the vertical scale 0.25, so the circle comes out 10 high on each side of the centre. Moving
    // the origin there first keeps the scaling from shifting it.
    p.scale(1.0, ellipse.height() / ellipse.width());
    QRadialGradient g(QPointF(0, 0), radius);
    g.setColorAt(0.0, QColor(60, 50, 40, alpha));
    // The shadow keeps two thirds of its strength up to 60 percent of the way out and then fades
    // to nothing, so the ellipse shows no edge.
    g.setColorAt(0.6, QColor(60, 50, 40, alpha * 2 / 3));
    g.setColorAt(1.0, QColor(60, 50, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.restore();
}

void DrawShell(QPainter& p, const QRectF& body, const QColor& hull, bool starCrimp)
{
    p.save();
    const TShellFrame f(body);
    // A star crimp gets rounder shoulders than a roll crimp.
    const qreal round = f.width * (starCrimp ? 0.16 : 0.10);
    QPainterPath hullPath;
    // The tube reaches one unit below the top of the head, which is painted last and hides both
    // the overlap and the closing line of the path.
    hullPath.moveTo(f.left, f.headTop + 1);
    hullPath.lineTo(f.left, f.top + round);
    hullPath.quadTo(f.left, f.top, f.left + round, f.top);
    hullPath.lineTo(f.right - round, f.top);
    hullPath.quadTo(f.right, f.top, f.right, f.top + round);
    hullPath.lineTo(f.right, f.headTop + 1);
    hullPath.closeSubpath();
    p.setBrush(Cylinder(f.left, f.right, hull));
    p.setPen(Ink(1.3));
    p.drawPath(hullPath);
    // Fold lines of the crimp, and the faint ribs moulded into the plastic.
    p.setPen(QPen(hull.darker(170), std::max<qreal>(0.7, f.width * 0.03), Qt::SolidLine, Qt::RoundCap));
    if (starCrimp) {
        for (const qreal t : {0.3, 0.5, 0.7})
            p.drawLine(QPointF(f.left + f.width * t, f.top + 0.8),
                QPointF(f.left + f.width * t, f.top + f.width * 0.15));
    } else {
        p.drawLine(QPointF(f.left + round, f.top + f.width * 0.08),
            QPointF(f.right - round, f.top + f.width * 0.08));
    }
    p.setPen(
        QPen(QColor(255, 255, 255, 70), std::max<qreal>(0.8, f.width * 0.05), Qt::SolidLine, Qt::RoundCap));
    // The highlight stops a quarter width below the mouth and a tenth above the head. Its ends
    // stay in order only while the body is taller than 0.97 of its width.
    p.drawLine(QPointF(f.left + f.width * 0.22, f.top + f.width * 0.25),
        QPointF(f.left + f.width * 0.22, f.headTop - f.width * 0.1));
    DrawHeadExterior(p, f);
    p.restore();
}

// Paints the section from the outside in: brass, hull walls, then the contents from the base
// upwards, and last the mouth and the outlines that cover the raw edges. The layers have fixed
// heights relative to the width, so the body must be tall enough: more than about 1.63 widths for
// small shot, 2.35 for buckshot and 2.11 for the slug. The same seed gives the same grains. The
// rim, and the nose of the slug, reach outside the given rectangle.
void DrawCutawayShell(QPainter& p, const QRectF& body, const QColor& hull, TLoad load, std::uint32_t seed)
{
    p.save();
    TRandom random(seed);
    const TShellFrame f(body);
    const qreal w = f.width;
    const qreal innerLeft = f.left + f.wall;
    const qreal innerRight = f.right - f.wall;
    const qreal innerWidth = innerRight - innerLeft;
    const QColor hullCut = hull.darker(108);
    const QColor brassCut = kBrass.lighter(108);
    const bool starCrimp = load == TLoad::SmallShot;

    // A star crimp folds the hull's end in towards the middle: two bands dipping to the centre.
    // Everything inside is clipped below their lower edge, so the dip shows the paper behind.
    const qreal dip = w * 0.16;
    const qreal foldGap = w * 0.025;
    const qreal foldThickness = f.wall * 1.15;
    QPainterPath inside;
    if (starCrimp) {
        // The upper edge follows the underside of the folds drawn at the end, so the two sets of
        // points have to change together. For a width of 100 it lies 10.625 below the top at the
        // walls and 24.625 at the centre.
        inside.moveTo(innerLeft, f.bottom);
        inside.lineTo(innerLeft, f.top + foldThickness + w * 0.02);
        inside.lineTo(f.centre, f.top + dip + foldThickness);
        inside.lineTo(innerRight, f.top + foldThickness + w * 0.02);
        inside.lineTo(innerRight, f.bottom);
        inside.closeSubpath();
    } else {
        // Starts one width above the mouth, so the clip does not cut anything at the open end.
        inside.addRect(QRectF(innerLeft, f.top - w, innerWidth, f.bottom - f.top + w));
    }

    // Brass head cut lengthwise: two thin walls with groove and rim, and the base plate.
    const qreal grooveTop = f.bottom - f.rimHeight - f.groove;
    const qreal inset = w * 0.035;
    p.setBrush(brassCut);
    p.setPen(Ink(1.0));
    for (const int side : {-1, 1}) {
        const qreal outer = side < 0 ? f.left : f.right;
        // The sign mirrors one set of points for both halves: subtracting s * distance goes
        // inwards, adding it goes outwards. The halves meet at the centre, where the primer
        // painted later hides the seam.
        const qreal s = side;
        QPolygonF cup;
        cup << QPointF(outer, f.headTop) << QPointF(outer - s * f.brass, f.headTop)
            << QPointF(outer - s * f.brass, f.bottom - f.rimHeight)
            << QPointF(f.centre, f.bottom - f.rimHeight) << QPointF(f.centre, f.bottom)
            << QPointF(outer + s * f.rimOverhang, f.bottom)
            << QPointF(outer + s * f.rimOverhang, f.bottom - f.rimHeight)
            << QPointF(outer - s * inset, f.bottom - f.rimHeight) << QPointF(outer - s * inset, grooveTop)
            << QPointF(outer, grooveTop);
        p.drawPolygon(cup);
    }
    // The hull walls, cut; inside the head they stand on the base plate within the brass.
    p.setBrush(hullCut);
    const qreal wallTop = starCrimp ? f.top + w * 0.02 : f.top + w * 0.1;
    for (const int side : {-1, 1}) {
        const qreal outer = side < 0 ? f.left : f.right - f.wall;
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(outer, wallTop, f.wall, f.headTop - wallTop));
        const qreal inner = side < 0 ? f.left + f.brass : f.right - f.wall;
        // The width comes down to wall minus brass, the part of the hull that fits inside the
        // metal: 3 for a shell 100 wide. Starting half a unit higher overlaps the upper wall and
        // leaves no gap.
        p.drawRect(QRectF(inner, f.headTop - 0.5, f.left + f.wall - (f.left + f.brass),
            f.bottom - f.rimHeight - f.headTop));
    }

    p.save();
    p.setClipPath(inside);

    // Base wad of rolled paper inside the head.
    const qreal baseWadTop = f.bottom - w * 0.55;
    const QRectF baseWad(innerLeft, baseWadTop, innerWidth, f.bottom - f.rimHeight - baseWadTop);
    Layer(p, baseWad, kPaperWad);
    p.setPen(QPen(kPaperWad.darker(118), 0.6));
    // For a width of 100 the wad is 45 high and gets five lines, 8 apart; the last unit stays free
    // so that no line falls on the border.
    for (qreal y = baseWad.top() + w * 0.08; y < baseWad.bottom() - 1; y += w * 0.08)
        p.drawLine(QPointF(baseWad.left() + 1, y), QPointF(baseWad.right() - 1, y));

    // Primer in the middle of the base, with the flash hole up to the powder.
    const qreal primerWidth = w * 0.28;
    const QRectF primer(f.centre - primerWidth / 2, f.bottom - w * 0.24, primerWidth, w * 0.24);
    // The primer reaches the very bottom, where the clip would cut its outline in half. The clip
    // is set again once the flash hole is drawn.
    p.setClipping(false);
    p.setPen(Ink(0.9));
    p.setBrush(QColor(200, 196, 186));
    p.drawRoundedRect(primer, 1.5, 1.5);
    p.setBrush(QColor(196, 60, 48));
    p.drawRect(QRectF(primer.left() + primerWidth * 0.18, primer.top() + primer.height() * 0.22,
        primerWidth * 0.64, primer.height() * 0.3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 44));
    p.drawRect(QRectF(f.centre - w * 0.025, baseWadTop, w * 0.05, primer.top() - baseWadTop));
    p.setClipPath(inside);

    // Powder and the card over it.
    qreal y = baseWadTop;
    // y is the top of what has been stacked so far and the bottom of the next layer, so the calls
    // must run from the base to the mouth. With a width of 100 and y at 245, the powder of 44
    // fills 201 to 245 and leaves y at 201.
    const auto stack = [&](qreal height, const QBrush& fill) {
        const QRectF r(innerLeft, y - height, innerWidth, height);
        Layer(p, r, fill);
        y -= height;
        return r;
    };
    const auto felt = [&](qreal height, const QColor& colour) {
        const QRectF r = stack(height, colour);
        // The number of grains grows with the height, so thick and thin wads look equally dense: a
        // height of 34 gets 68.
        Speckle(
            p, r, colour.lighter(125), colour.darker(130), w * 0.02, static_cast<int>(height * 2), random);
    };
    const QRectF powder = stack(w * 0.44, kPowder);
    Speckle(p, powder.adjusted(0.5, 0.5, -0.5, -0.5), kPowder.lighter(170), kPowder.darker(170), w * 0.028,
        70, random);
    stack(w * 0.05, kCard);

    if (load == TLoad::SmallShot) {
        // Plastic container: cup base, collapsible cushion (hollow, so the hull shows through),
        // then the shot cup whose petals line the hull up to the crimp.
        stack(w * 0.10, kContainer);
        const QRectF cushion = stack(w * 0.42, hull.darker(165));
        const QPointF legInset(w * 0.1, 0);
        // Two passes over the same cross: a wide dark one, then a narrower light one on top, which
        // leaves a dark edge along each leg. For a width of 100 the strokes are 7 and 4.5 wide, so
        // 1.25 shows on either side.
        for (const auto& [colour, width] :
            {std::pair {kContainer.darker(130), w * 0.07}, {kContainer, w * 0.045}}) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
            p.save();
            p.setClipRect(cushion, Qt::IntersectClip);
            p.drawLine(cushion.bottomLeft() + legInset, cushion.topRight() - legInset);
            p.drawLine(cushion.topLeft() + legInset, cushion.bottomRight() - legInset);
            p.restore();
        }
        // The border is drawn again because the legs run over it.
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cushion);
        stack(w * 0.07, kContainer);
        const qreal petal = w * 0.035;
        // The cup takes whatever is left between the stack and the top of the shell; the interior
        // clip then gives its upper end the shape of the crimp.
        const QRectF cup(innerLeft + petal, f.top, innerWidth - 2 * petal, y - f.top);
        Layer(p, QRectF(innerLeft, cup.top(), petal, cup.height()), kContainer);
        Layer(p, QRectF(cup.right(), cup.top(), petal, cup.height()), kContainer);
        p.setPen(Qt::NoPen);
        p.setBrush(hull.darker(200));
        p.drawRect(cup);
        // Six balls fit across the cup. Rows are 1.74 radii apart, close to the square root of 3
        // for balls resting in the gaps of the row below, and every other row is shifted by one
        // radius.
        const qreal radius = cup.width() / 12;
        p.save();
        p.setClipRect(cup.adjusted(-0.5, -radius, 0.5, 0.5), Qt::IntersectClip);
        int row = 0;
        for (qreal cy = cup.bottom() - radius; cy > cup.top() - radius; cy -= radius * 1.74, ++row) {
            const qreal shift = (row % 2) ? radius : 0;
            // In a shifted row the sixth ball is centred on the right wall, 12 radii from the
            // left. The margin of 0.2 keeps it from being lost to rounding, and the clip cuts it
            // at the wall.
            for (qreal cx = cup.left() + radius + shift; cx < cup.right() + radius * 0.2; cx += radius * 2)
                DrawPellet(p, QPointF(cx, cy), radius * 0.96);
        }
        p.restore();
    } else if (load == TLoad::Buckshot) {
        // Four layers of buckshot under a top card at the roll crimp; the felt wads take up
        // whatever height is left, as a loader would choose them.
        const qreal radius = innerWidth / 6;
        const qreal card = w * 0.05;
        const qreal topCard = f.top + w * 0.08;
        const qreal shotHeight = 4 * radius * 2;
        // Shares out what remains after both cards and the shot. For a shell 100 wide and 260 high
        // the powder card ends 156 below the top; taking off 5 for the card, 113.3 for the shot
        // and 13 down to the underside of the top card leaves 24.7, or about 12.3 for each wad.
        const qreal feltHeight = (y - card - shotHeight - (topCard + card)) / 2;
        felt(feltHeight, kFelt);
        felt(feltHeight, kFelt.darker(106));
        stack(card, kCard);
        const QRectF shot(innerLeft, y - shotHeight, innerWidth, shotHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(hull.darker(200));
        p.drawRect(shot);
        for (int layer = 0; layer < 4; ++layer) {
            const qreal cy = shot.bottom() - radius - layer * radius * 2;
            // The layers hold 3, 2, 3 and 2 balls, ten in all; the pairs start one radius further
            // in and so stand over the gaps.
            const int across = layer % 2 ? 2 : 3;
            const qreal start = shot.left() + radius + (layer % 2 ? radius : 0);
            for (int i = 0; i < across; ++i)
                DrawPellet(p, QPointF(start + i * radius * 2, cy), radius * 0.95);
        }
        Layer(p, QRectF(innerLeft, shot.top() - card, innerWidth, card), kCard);
    } else {
        felt(w * 0.34, kFelt);
        felt(w * 0.34, kFelt.darker(106));
        // Shock absorber: a moulded plastic cup that crushes on firing.
        const QRectF absorber = stack(w * 0.32, QColor(150, 170, 150));
        p.setPen(QPen(QColor(110, 128, 110), 0.8));
        for (int i = 1; i < 4; ++i) {
            const qreal ay = absorber.top() + absorber.height() * i / 4;
            p.drawLine(QPointF(absorber.left() + 1.5, ay), QPointF(absorber.right() - 1.5, ay));
        }
        stack(w * 0.05, kCard);
        // The slug is solid lead: shown whole, its ribbed body inside the hull, its round nose above.
        p.setClipping(false);
        const qreal noseTop = f.top - w * 0.42;
        const qreal shoulder = f.top + w * 0.02;
        QPainterPath slug;
        slug.moveTo(innerLeft, y);
        slug.lineTo(innerLeft, shoulder);
        slug.cubicTo(innerLeft, noseTop + w * 0.06, f.centre - innerWidth * 0.42, noseTop, f.centre, noseTop);
        slug.cubicTo(
            f.centre + innerWidth * 0.42, noseTop, innerRight, noseTop + w * 0.06, innerRight, shoulder);
        slug.lineTo(innerRight, y);
        slug.closeSubpath();
        p.setBrush(Cylinder(innerLeft, innerRight, kLead));
        p.setPen(Ink(1.1));
        p.drawPath(slug);
        p.save();
        // The ribs start and end one unit outside the slug; the clip trims them exactly to its
        // outline.
        p.setClipPath(slug);
        p.setPen(QPen(kLead.darker(160), w * 0.035, Qt::SolidLine, Qt::RoundCap));
        // With a shell 100 wide and 300 high, y is 91 and the shoulder 2, so the step is about
        // 29.7 and the ribs are centred near 74.7, 45 and 15.3. Each one rises by 20 from left to
        // right.
        const qreal ribStep = (y - shoulder) / 3;
        for (int i = 0; i < 3; ++i) {
            const qreal ry = y - ribStep * (i + 0.55);
            p.drawLine(QPointF(innerLeft - 1, ry + w * 0.1), QPointF(innerRight + 1, ry - w * 0.1));
        }
        p.restore();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 90));
        Ellipse(p, QPointF(f.centre - innerWidth * 0.2, noseTop + w * 0.13), innerWidth * 0.1, w * 0.07);
    }
    // Ends the interior clip as well; the folds and curls below lie over the walls, outside it.
    p.restore();

    // The mouth: the star crimp's folds, or a roll crimp curling the hull over the top card or
    // the slug.
    p.setPen(Ink(1.0));
    p.setBrush(hullCut);
    for (const int side : {-1, 1}) {
        const qreal s = side;
        const qreal outer = side < 0 ? f.left : f.right;
        if (starCrimp) {
            QPolygonF fold;
            // Each fold stops short of the centre by foldGap, which leaves a slit of 5 between
            // them for a width of 100. Its lower points repeat the upper edge of the interior
            // clip.
            fold << QPointF(outer, f.top + w * 0.06) << QPointF(outer, f.top + w * 0.02)
                 << QPointF(outer - s * w * 0.05, f.top) << QPointF(f.centre - s * foldGap, f.top + dip)
                 << QPointF(f.centre - s * foldGap, f.top + dip + foldThickness)
                 << QPointF(outer - s * f.wall, f.top + foldThickness + w * 0.02)
                 << QPointF(outer - s * f.wall, f.top + w * 0.06);
            p.drawPolygon(fold);
        } else {
            QPainterPath curl;
            curl.moveTo(outer, f.top + w * 0.2);
            curl.lineTo(outer, f.top + w * 0.05);
            curl.quadTo(outer, f.top - w * 0.02, outer - s * w * 0.1, f.top);
            // The curl reaches 0.13 widths inwards, past the wall's 0.075, so it overlaps the edge
            // of the card or slug already painted.
            curl.lineTo(outer - s * w * 0.13, f.top + w * 0.07);
            curl.quadTo(outer - s * f.wall, f.top + w * 0.06, outer - s * f.wall, f.top + w * 0.2);
            curl.closeSubpath();
            p.drawPath(curl);
        }
    }

    // Outer silhouette of the hull and the cut faces of its walls.
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(1.3));
    p.drawLine(QPointF(f.left, f.top + w * 0.05), QPointF(f.left, f.headTop));
    p.drawLine(QPointF(f.right, f.top + w * 0.05), QPointF(f.right, f.headTop));
    p.setPen(Ink(0.8));
    // The inner wall line begins just under the fold or at the lower end of the curl, so it does
    // not run across the mouth.
    const qreal cutTop = starCrimp ? f.top + foldThickness + w * 0.03 : f.top + w * 0.2;
    p.drawLine(QPointF(innerLeft, cutTop), QPointF(innerLeft, f.bottom - f.rimHeight));
    p.drawLine(QPointF(innerRight, cutTop), QPointF(innerRight, f.bottom - f.rimHeight));
    p.restore();
}

// Everything is placed in multiples of the head radius around the head's centre; only the lower
// edge of the jacket follows groundY, which should lie well below the shoulders at 1.6 radii.
// Painting runs from jacket to arm to head to cap, each covering the joint with the one before.
void DrawFigure(QPainter& p, QPointF head, qreal headRadius, qreal groundY, bool handRaised)
{
    p.save();
    const qreal r = headRadius;
    const qreal hx = head.x();
    const qreal hy = head.y();

    // Body: jacket with a bandolier of little shells.
    QPainterPath torso;
    torso.moveTo(hx - 1.55 * r, groundY + 2);
    torso.lineTo(hx - 1.42 * r, hy + 1.6 * r);
    torso.quadTo(hx - 1.35 * r, hy + 1.05 * r, hx - 0.5 * r, hy + 0.95 * r);
    torso.lineTo(hx + 0.6 * r, hy + 0.95 * r);
    torso.quadTo(hx + 1.45 * r, hy + 1.05 * r, hx + 1.55 * r, hy + 1.6 * r);
    torso.lineTo(hx + 1.7 * r, groundY + 2);
    torso.closeSubpath();
    QLinearGradient jacket(hx - 1.6 * r, 0, hx + 1.7 * r, 0);
    jacket.setColorAt(0.0, kJacket.lighter(112));
    jacket.setColorAt(1.0, kJacket.darker(125));
    p.setBrush(jacket);
    p.setPen(Ink(1.5));
    p.drawPath(torso);

    p.save();
    // The strap and collar are drawn larger than needed and cut to the jacket; the lower end of
    // the strap lies outside its edge.
    p.setClipPath(torso);
    QPolygonF collar;
    collar << QPointF(hx - 0.45 * r, hy + 0.9 * r) << QPointF(hx + 0.05 * r, hy + 1.6 * r)
           << QPointF(hx + 0.55 * r, hy + 0.9 * r);
    p.setBrush(QColor(200, 70, 60));
    p.setPen(Ink(1.0));
    p.drawPolygon(collar);
    // Bandolier from the right shoulder down to the left hip.
    const QPointF from(hx + 1.3 * r, hy + 1.0 * r);
    const QPointF to(hx - 1.6 * r, hy + 3.6 * r);
    QLineF strap(from, to);
    // A vector of length 1 at right angles to the strap; half a strap width along it to each side
    // gives the four corners of the band.
    const QPointF normal = QPointF(-strap.dy(), strap.dx()) / strap.length();
    const qreal half = 0.2 * r;
    QPolygonF band;
    band << from + normal * half << to + normal * half << to - normal * half << from - normal * half;
    p.setBrush(QColor(122, 82, 48));
    p.setPen(Ink(1.0));
    p.drawPolygon(band);
    for (int i = 1; i < 6; ++i) {
        const QPointF at = strap.pointAt(i / 6.0);
        p.save();
        p.translate(at);
        // QLineF measures angles counter-clockwise and the painter turns clockwise. This strap has
        // an angle of about 222 degrees, which gives a turn of about 48 and lays the local y axis
        // along the strap. The shells thus lie end to end, 0.64 radii long at a spacing of about
        // 0.65.
        p.rotate(strap.angle() > 180 ? 360 - strap.angle() - 90 : -strap.angle() - 90);
        p.setPen(Ink(0.7));
        p.setBrush(QColor(200, 50, 45));
        p.drawRect(QRectF(-0.12 * r, -0.42 * r, 0.24 * r, 0.5 * r));
        p.setBrush(kBrass);
        p.drawRect(QRectF(-0.12 * r, 0.08 * r, 0.24 * r, 0.14 * r));
        p.restore();
    }
    p.restore();

    if (handRaised) {
        // Arm raised towards the balloon, palm open.
        const QPointF shoulder(hx - 1.15 * r, hy + 1.45 * r);
        const QPointF hand(hx - 2.2 * r, hy + 0.35 * r);
        // The sleeve is one thick line drawn twice: first in ink and 3 units wider, then in the
        // jacket's colour, which leaves an outline of 1.5 on each side. The hand comes afterwards
        // and covers its round end.
        QPen sleeve(kInk, 0.62 * r + 3, Qt::SolidLine, Qt::RoundCap);
        p.setPen(sleeve);
        p.drawLine(shoulder, hand + QPointF(0.25 * r, 0.25 * r));
        sleeve.setColor(kJacket.lighter(105));
        sleeve.setWidthF(0.62 * r);
        p.setPen(sleeve);
        p.drawLine(shoulder, hand + QPointF(0.25 * r, 0.25 * r));
        p.setPen(Ink(1.2));
        p.setBrush(kSkin);
        p.drawEllipse(hand, 0.34 * r, 0.38 * r);
        p.drawEllipse(hand + QPointF(0.3 * r, -0.05 * r), 0.1 * r, 0.2 * r);
    }

    // Head, ear, face turned a little to the left.
    p.setPen(Ink(1.5));
    p.setBrush(kSkin);
    // The ear goes before the head, which hides its inner part.
    Ellipse(p, QPointF(hx + 0.88 * r, hy + 0.1 * r), 0.2 * r, 0.27 * r);
    Ellipse(p, head, r, r * 1.02);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 130, 120, 90));
    Ellipse(p, QPointF(hx + 0.2 * r, hy + 0.32 * r), 0.24 * r, 0.16 * r);
    Ellipse(p, QPointF(hx - 0.82 * r, hy + 0.3 * r), 0.12 * r, 0.12 * r);

    // The eyes are placed at 0.52 radii left of the centre and on it, not evenly around it, and
    // that turns the face. Pupil and glint are shifted further to the left to match.
    for (const qreal ex : {-0.52, 0.0}) {
        p.setPen(Ink(0.9));
        p.setBrush(Qt::white);
        Ellipse(p, QPointF(hx + ex * r, hy - 0.12 * r), 0.16 * r, 0.2 * r);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        Ellipse(p, QPointF(hx + (ex - 0.05) * r, hy - 0.1 * r), 0.085 * r, 0.11 * r);
        p.setBrush(Qt::white);
        Ellipse(p, QPointF(hx + (ex - 0.08) * r, hy - 0.14 * r), 0.03 * r, 0.03 * r);
        p.setPen(QPen(kHair, 0.1 * r, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(hx + (ex - 0.17) * r, hy - 0.4 * r), QPointF(hx + (ex + 0.14) * r, hy - 0.44 * r));
    }
    p.setPen(Ink(1.0));
    p.setBrush(kSkin.darker(112));
    Ellipse(p, QPointF(hx - 0.4 * r, hy + 0.14 * r), 0.2 * r, 0.15 * r);

    // Moustache and smile.
    QPainterPath moustache;
    moustache.moveTo(hx - 0.42 * r, hy + 0.3 * r);
    moustache.cubicTo(hx - 0.7 * r, hy + 0.22 * r, hx - 0.95 * r, hy + 0.35 * r, hx - 0.9 * r, hy + 0.55 * r);
    moustache.cubicTo(
        hx - 0.75 * r, hy + 0.45 * r, hx - 0.55 * r, hy + 0.48 * r, hx - 0.42 * r, hy + 0.42 * r);
    moustache.cubicTo(hx - 0.28 * r, hy + 0.5 * r, hx - 0.05 * r, hy + 0.5 * r, hx + 0.1 * r, hy + 0.55 * r);
    moustache.cubicTo(
        hx + 0.08 * r, hy + 0.35 * r, hx - 0.15 * r, hy + 0.22 * r, hx - 0.42 * r, hy + 0.3 * r);
    p.setBrush(kHair);
    p.setPen(Ink(0.9));
    p.drawPath(moustache);
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(1.2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. From
    // 200 over 140 degrees runs along the bottom of the ellipse, so the mouth curves upwards at
    // its ends.
    p.drawArc(QRectF(hx - 0.72 * r, hy + 0.36 * r, 0.55 * r, 0.34 * r), 200 * 16, 140 * 16);

    // Hunter's cap with its brim to the left.
    QPainterPath cap;
    // The last curve returns to the starting point, so the shape closes by itself. The crown comes
    // to about 1.08 radii above the head's centre, just clear of the head's own top at 1.02.
    cap.moveTo(hx - 1.0 * r, hy - 0.3 * r);
    cap.cubicTo(hx - 1.0 * r, hy - 1.35 * r, hx + 1.0 * r, hy - 1.35 * r, hx + 1.02 * r, hy - 0.25 * r);
    cap.quadTo(hx, hy - 0.45 * r, hx - 1.0 * r, hy - 0.3 * r);
    p.setBrush(kCap);
    p.setPen(Ink(1.4));
    p.drawPath(cap);
    p.setPen(QPen(kCap.darker(140), 0.16 * r, Qt::SolidLine, Qt::FlatCap));
    // From 10 over 160 degrees follows the upper half of the ellipse, which lays the band across
    // the front of the cap; the brim is painted after it and covers its left end.
    p.drawArc(QRectF(hx - 0.99 * r, hy - 0.62 * r, 2.0 * r, 0.5 * r), 10 * 16, 160 * 16);
    QPainterPath brim;
    brim.moveTo(hx - 0.75 * r, hy - 0.42 * r);
    brim.quadTo(hx - 1.55 * r, hy - 0.45 * r, hx - 1.72 * r, hy - 0.22 * r);
    brim.quadTo(hx - 1.3 * r, hy - 0.12 * r, hx - 0.7 * r, hy - 0.26 * r);
    brim.closeSubpath();
    p.setBrush(kCap.darker(118));
    p.setPen(Ink(1.3));
    p.drawPath(brim);
    p.setPen(Qt::NoPen);
    p.setBrush(kCap.darker(150));
    Ellipse(p, QPointF(hx + 0.02 * r, hy - 1.12 * r), 0.1 * r, 0.07 * r);
    p.restore();
}

} // namespace art

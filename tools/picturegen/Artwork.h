#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <cstdint>

// Drawing pieces shared by the pictures and the icon. Every function draws in picture pixels at
// 1x; the caller scales the painter for the @2x variants, so both come from the same shapes.
namespace art {

// The outline every shape shares, like an inked drawing.
inline const QColor kInk(59, 44, 36);

QPen Ink(qreal width = 1.5);

// A small deterministic generator for granules and fibres: the same picture on every run.
class TRandom {
public:
    explicit TRandom(std::uint32_t seed)
        : state_(seed)
    {
    }
    qreal Uniform(qreal low, qreal high);

private:
    std::uint32_t state_;
};

// Light beige paper, a shade lighter towards `centre`.
void FillPaper(QPainter& p, const QRectF& area, QPointF centre);

// The framed box drawn behind a group of inputs.
void DrawFramedBox(QPainter& p, const QRectF& box);

// A speech balloon: rounded body with a tail whose tip is at `tailTip`; the tail leaves the body
// on the side facing the tip.
void DrawBalloon(QPainter& p, const QRectF& body, QPointF tailTip);

// A soft grey ellipse that sets an object on the table.
void DrawShadow(QPainter& p, const QRectF& ellipse, int alpha = 60);

// What a cut-away shell holds above its powder.
enum class TLoad {
    SmallShot, // shot in a plastic container (the "конт." of the wad price)
    Buckshot, // large pellets over card and felt wads
    Slug, // a ribbed lead slug over a felt wad and a shock absorber, roll-crimped
};

// An upright shotshell whose hull fills `body` (left/right: hull walls, top: mouth, bottom: foot
// of the rim; the rim sticks out a little on both sides). Exterior view: plastic hull, crimp,
// brass head.
void DrawShell(QPainter& p, const QRectF& body, const QColor& hull, bool starCrimp = true);

// The same shell cut lengthwise, showing hull walls, brass head, base wad, primer, powder, wads
// and the load. For TLoad::Slug the slug's nose stands `body.width() * 0.42` above `body.top()`.
void DrawCutawayShell(QPainter& p, const QRectF& body, const QColor& hull, TLoad load, std::uint32_t seed);

// The cartoon reloader who speaks the verdict: head of radius `headRadius` at `head`, facing
// left, body down to `groundY`. `handRaised` adds an arm pointing at the balloon.
void DrawFigure(QPainter& p, QPointF head, qreal headRadius, qreal groundY, bool handRaised);

} // namespace art

#include "PictureBox.h"

#include "JpegDecoder.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResource>

namespace {

// ":/pictures/shot.jpg" -> ":/pictures/shot@2x.jpg", the generator's name for the double-size
// drawing.
QString DoubleDensityName(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot <= slash)
        return path + QLatin1String("@2x");
    return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

QImage DecodeResource(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    // Uncompressed resources come back as a view of the executable's data: no copy at start-up.
    return DecodeJpeg(resource.uncompressedData());
}

} // namespace

TPictureBox::TPictureBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TPictureBox::setPicture(const QString& resourcePath)
{
    if (resourcePath == picture_ && !image_.isNull())
        return;
    picture_ = resourcePath;
    Decode();
}

void TPictureBox::Decode()
{
    doubleDensity_ = WantsDoubleDensity(devicePixelRatio());
    image_ = QImage();
    if (!picture_.isEmpty() && doubleDensity_) {
        image_ = DecodeResource(DoubleDensityName(picture_));
        image_.setDevicePixelRatio(2.0);
    }
    if (image_.isNull() && !picture_.isEmpty())
        image_ = DecodeResource(picture_);
    UpdateOpacity();
    update();
}

void TPictureBox::DecodeIfScreenChanged()
{
    if (!picture_.isEmpty() && WantsDoubleDensity(devicePixelRatio()) != doubleDensity_)
        Decode();
}

void TPictureBox::UpdateOpacity()
{
    // Covering the whole widget lets Qt skip the parent's background under it.
    const QRect pictureRect(QPoint(0, 0), image_.deviceIndependentSize().toSize());
    setAttribute(Qt::WA_OpaquePaintEvent, !image_.isNull() && pictureRect.contains(rect()));
}

bool TPictureBox::event(QEvent* e)
{
    // Qt 6.4 tells a widget of a new screen only through this internal event; later versions also
    // announce a ratio change on the same screen.
    if (e->type() == QEvent::ScreenChangeInternal)
        DecodeIfScreenChanged();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (e->type() == QEvent::DevicePixelRatioChange)
        DecodeIfScreenChanged();
#endif
    return QWidget::event(e);
}

void TPictureBox::resizeEvent(QResizeEvent* e)
{
    UpdateOpacity();
    QWidget::resizeEvent(e);
}

void TPictureBox::paintEvent(QPaintEvent* e)
{
    // A ratio change that arrived without an event (a platform that sends none) is caught here;
    // the check is a comparison, the decode happens only on a real change.
    DecodeIfScreenChanged();
    QPainter painter(this);
    const QRect pictureRect(QPoint(0, 0), image_.deviceIndependentSize().toSize());
    // At ratio 1 and 2 the image maps pixel for pixel and Qt just copies it; only in-between
    // ratios (1.5) scale the @2x image, where smoothing keeps the outlines clean.
    if (!qFuzzyCompare(devicePixelRatio(), image_.devicePixelRatio()))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image_.isNull())
        painter.drawImage(QPoint(0, 0), image_);
    const QRegion uncovered = e->region().subtracted(pictureRect);
    for (const QRect& r : uncovered)
        painter.fillRect(r, palette().window());
}

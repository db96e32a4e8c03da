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

// Uncompressed resources come back as a view of the executable's data: nothing is copied.
QByteArray ResourceData(const QString& path)
{
    const QResource resource(path);
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

} // namespace

TPictureBox::TPictureBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TPictureBox::setPicture(const QString& resourcePath)
{
    picture_ = resourcePath;
    pictureSize_ = picture_.isEmpty() ? QSize() : JpegSize(ResourceData(picture_));
    image_ = QImage();
    decoded_ = QRect();
    attempted_ = QRect();
    UpdateOpacity();
    if (isVisible())
        Decode(ShownRect());
    update();
}

const QImage& TPictureBox::image()
{
    DecodeIfNeeded(ShownRect());
    return image_;
}

QRect TPictureBox::ShownRect() const
{
    QRect shown = rect().intersected(PictureRect());
    if (const QWidget* parent = parentWidget())
        shown &= parent->rect().translated(-pos());
    return shown;
}

void TPictureBox::DecodeIfNeeded(const QRect& needed)
{
    const QRect wanted = needed.intersected(PictureRect());
    if (doubleDensity_ != WantsDoubleDensity(devicePixelRatio())) {
        // New screen ratio: what was decoded for the old one is decoded again, for the new one.
        if (!attempted_.isEmpty() || !wanted.isEmpty())
            Decode(attempted_.united(wanted).united(ShownRect()));
        return;
    }
    // A part that was tried already is not tried again, whether it decoded or not.
    if (wanted.isEmpty() || attempted_.contains(wanted))
        return;
    Decode(attempted_.united(wanted).united(ShownRect()));
}

void TPictureBox::Decode(const QRect& needed)
{
    doubleDensity_ = WantsDoubleDensity(devicePixelRatio());
    image_ = QImage();
    decoded_ = QRect();
    attempted_ = needed.intersected(PictureRect());
    if (picture_.isEmpty() || attempted_.isEmpty())
        return;
    QPoint origin;
    int scale = 1;
    if (doubleDensity_) {
        scale = 2;
        const QRect scaled(attempted_.topLeft() * scale, attempted_.size() * scale);
        image_ = DecodeJpeg(ResourceData(DoubleDensityName(picture_)), scaled, &origin);
    }
    if (image_.isNull()) {
        scale = 1;
        image_ = DecodeJpeg(ResourceData(picture_), attempted_, &origin);
    }
    if (image_.isNull())
        return;
    // Block boundaries are multiples of 8 picture pixels, so an @2x origin halves exactly.
    image_.setDevicePixelRatio(scale);
    decoded_ = QRect(origin / scale, image_.size() / scale);
}

void TPictureBox::UpdateOpacity()
{
    // Covering the whole widget lets Qt skip the parent's background under it.
    setAttribute(Qt::WA_OpaquePaintEvent, pictureSize_.isValid() && PictureRect().contains(rect()));
}

bool TPictureBox::event(QEvent* e)
{
    // Qt 6.4 tells a widget of a new screen only through this internal event; later versions also
    // announce a ratio change on the same screen. A hidden widget waits until it is shown.
    bool screenChanged = e->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    screenChanged = screenChanged || e->type() == QEvent::DevicePixelRatioChange;
#endif
    if (screenChanged && isVisible())
        DecodeIfNeeded(ShownRect());
    return QWidget::event(e);
}

void TPictureBox::resizeEvent(QResizeEvent* e)
{
    UpdateOpacity();
    QWidget::resizeEvent(e);
}

void TPictureBox::showEvent(QShowEvent* e)
{
    DecodeIfNeeded(ShownRect());
    QWidget::showEvent(e);
}

void TPictureBox::paintEvent(QPaintEvent* e)
{
    // Normally decoded already on show; this catches a grab of a hidden window, a parent grown
    // since, or a ratio change no event announced. Only a real change decodes.
    DecodeIfNeeded(e->rect());
    QPainter painter(this);
    // At ratio 1 and 2 the image maps pixel for pixel and Qt just copies it; only in-between
    // ratios (1.5) scale the @2x image, where smoothing keeps the outlines clean.
    if (!qFuzzyCompare(devicePixelRatio(), image_.devicePixelRatio()))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image_.isNull())
        painter.drawImage(decoded_.topLeft(), image_);
    // Beyond the picture, or where it could not be decoded, the window colour.
    const QRegion uncovered = e->region().subtracted(decoded_);
    for (const QRect& r : uncovered)
        painter.fillRect(r, palette().window());
}

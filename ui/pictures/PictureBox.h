#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// The picture control of our windows: shows one JPEG resource at its natural size from the
// widget's top-left corner, never scaled, cut off at the widget's edges, under every sibling
// created after it.
//
// Setting the picture reads only the JPEG header (its size decides whether the widget is opaque).
// The pixels are decoded once, when they are first needed: when the widget is shown or painted,
// or image() is asked for. Start-up thus decodes the main window's picture only, and the hidden
// calculator windows decode theirs when first opened. Only the part the parent window can show is
// decoded; the page faults of fresh image memory are the main cost of decoding.
//
// On a screen whose device pixel ratio is above 1 the resource "name@2x.jpg" beside "name.jpg" is
// used when it exists, so the picture stays sharp at the same logical size; moving to a screen of
// another ratio decodes again. At ratio 1 or 2, paint only copies pixels: no scaling, no format
// conversion.
class TPictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit TPictureBox(QWidget* parent = nullptr);

    // The resource path, e.g. ":/pictures/shot.jpg"; an empty or unreadable one shows nothing
    // but the window colour.
    QString picture() const { return picture_; }
    void setPicture(const QString& resourcePath);

    // The picture's size in widget pixels, from its header; invalid when it cannot be read.
    QSize pictureSize() const { return pictureSize_; }

    // The decoded pixels as drawn, decoding them first if need be: the part of the picture that
    // the parent shows, a JPEG block wider at its sides where the picture allows (see
    // DecodeJpeg), placed at imageOrigin() in widget coordinates. Its devicePixelRatio() tells
    // which variant was chosen.
    const QImage& image();
    QPoint imageOrigin() const { return decoded_.topLeft(); }
    // Whether the pixels have been decoded yet: false for a window created but never shown.
    bool isDecoded() const { return !image_.isNull(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QRect PictureRect() const { return QRect(QPoint(0, 0), pictureSize_); }
    QRect ShownRect() const;
    void Decode(const QRect& needed);
    void DecodeIfNeeded(const QRect& needed);
    void UpdateOpacity();
    static bool WantsDoubleDensity(qreal devicePixelRatio) { return devicePixelRatio > 1.0; }

    QString picture_;
    QSize pictureSize_;
    QImage image_;
    QRect decoded_; // the part of the picture held in image_, in widget coordinates
    QRect attempted_; // the part last asked of the decoder; equals decoded_ unless it failed
    bool doubleDensity_ = false; // which variant image_ holds
};

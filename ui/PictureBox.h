#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The picture control of our windows: shows one JPEG resource at its natural size from the
// widget's top-left corner, never scaled, cut off at the widget's edges, under every sibling
// created after it.
//
// The JPEG is decoded once, when the picture is set (window creation), for the screen the widget
// is on: on a screen whose device pixel ratio is above 1 the resource "name@2x.jpg" beside
// "name.jpg" is used when it exists, so the picture stays sharp at the same logical size. Moving
// to a screen of another ratio decodes again. Paint only copies pixels: no scaling, no conversion.
class TPictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit TPictureBox(QWidget* parent = nullptr);

    // The resource path, e.g. ":/pictures/shot.jpg"; an empty or unreadable one shows nothing
    // but the window colour.
    QString picture() const { return picture_; }
    void setPicture(const QString& resourcePath);

    // The decoded image as it is drawn; its devicePixelRatio() tells which variant was chosen.
    const QImage& image() const { return image_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Decode();
    void DecodeIfScreenChanged();
    void UpdateOpacity();
    static bool WantsDoubleDensity(qreal devicePixelRatio) { return devicePixelRatio > 1.0; }

    QString picture_;
    QImage image_;
    bool doubleDensity_ = false; // which variant image_ was decoded for
};

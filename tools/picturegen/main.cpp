// Draws the windows' background pictures and the program icon into resources/, placing the framed
// boxes and the speech balloons from the control geometry in ui/Unit1.ui .. ui/Unit3.ui. Run it
// by hand from the repository root after changing a drawing or moving a control, then commit the
// files it wrote:
//
//   cmake --build build --target picturegen && build/tools/picturegen .
//
// The argument is the repository root. "--preview DIR" also writes DIR/<picture>-preview.png:
// each window's client area with its edits, buttons and captions drawn over the picture, for
// checking by eye that no box or balloon sits in the wrong place. The output is deterministic:
// running it twice gives identical files.

#include "JpegEncoder.h"
#include "Pictures.h"
#include "UiForm.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// High enough that the outlines stay clean, low enough that the three pictures decode quickly.
constexpr int kJpegQuality = 88;
constexpr int kDotsPerMeterAt96Dpi = 3780;

struct TPicture {
    const char* name;
    const char* form;
    QSize size;
    std::function<void(QPainter&, const TUiForm&)> draw;
};

QImage Render(const TPicture& picture, const TUiForm& form, int scale)
{
    QImage image(picture.size * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    picture.draw(p, form);
    return image;
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    std::printf(
        "%s (%lld bytes)\n", qPrintable(QDir::toNativeSeparators(path)), static_cast<long long>(data.size()));
}

void WritePng(const QString& path, QImage image)
{
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    if (!image.save(path, "PNG"))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(path).toStdString());
    std::printf("%s (%dx%d)\n", qPrintable(QDir::toNativeSeparators(path)), image.width(), image.height());
}

// The window's font sizes are points in the .ui; the program shows them at these pixel heights.
int PixelHeight(int pointSize)
{
    switch (pointSize) {
    case 12:
        return 16;
    case 13:
        return 17;
    case 14:
        return 19;
    case 16:
        return 21;
    case 18:
        return 24;
    default:
        return 11;
    }
}

QImage Preview(const QImage& picture, const TUiForm& form)
{
    const TPictureLayout layout(form);
    QImage client = picture.copy(layout.Client().toRect());
    QPainter p(&client);
    for (const TUiControl& control : form.controls) {
        if (control.className == u"TPictureBox")
            continue;
        QFont font(control.fontFamily.isEmpty() ? QStringLiteral("MS Sans Serif") : control.fontFamily);
        font.setPixelSize(PixelHeight(control.pointSize));
        font.setBold(control.bold);
        font.setItalic(control.italic);
        p.setFont(font);
        const QRect r = control.geometry;
        if (control.className == u"QLineEdit") {
            p.setPen(QColor(122, 122, 122));
            p.setBrush(QColor(255, 255, 225));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else if (control.className == u"QPushButton") {
            p.setPen(QColor(112, 112, 112));
            p.setBrush(QColor(225, 225, 225));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, control.text);
        } else {
            p.setPen(QPen(QColor(255, 0, 255, 110), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(control.name == u"Label4" && form.name == u"Form1" ? QColor(192, 192, 192) : Qt::black);
            p.drawText(r.topLeft() + QPoint(0, p.fontMetrics().ascent()), control.text);
        }
    }
    return client;
}

QImage RenderIcon(QSize size, bool squareTile, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF tile(QPointF(0, 0), QSizeF(size));
    if (squareTile) {
        // Keep the window icon's proportions inside the square, with a margin for the theme.
        const qreal height = size.height() * 0.94;
        const qreal width = height * kIconSize.width() / kIconSize.height();
        tile = QRectF((size.width() - width) / 2, (size.height() - height) / 2, width, height);
    }
    DrawIcon(p, tile, squareTile);
    p.end();
    return image.convertToFormat(format);
}

int Run(const QString& root, const QString& previewDir)
{
    const QDir ui(QDir(root).filePath(QStringLiteral("ui")));
    const QDir resources(QDir(root).filePath(QStringLiteral("resources")));
    if (!resources.exists() && !QDir().mkpath(resources.path()))
        throw std::runtime_error("cannot create " + resources.path().toStdString());

    const TPicture pictures[] = {
        {"chooser", "Unit1.ui", kChooserSize, DrawChooserPicture},
        {"shot", "Unit2.ui", kShotSize, DrawShotPicture},
        {"bullet", "Unit3.ui", kBulletSize, DrawBulletPicture},
    };
    for (const TPicture& picture : pictures) {
        const TUiForm form = ReadUiForm(ui.filePath(QString::fromLatin1(picture.form)));
        const QImage normal = Render(picture, form, 1);
        const QString name = QString::fromLatin1(picture.name);
        WriteFile(resources.filePath(name + QStringLiteral(".jpg")), EncodeJpeg(normal, kJpegQuality, 96));
        WriteFile(resources.filePath(name + QStringLiteral("@2x.jpg")),
            EncodeJpeg(Render(picture, form, 2), kJpegQuality, 192));
        if (!previewDir.isEmpty())
            WritePng(QDir(previewDir).filePath(name + QStringLiteral("-preview.png")), Preview(normal, form));
    }

    // The window icon is opaque 24-bit colour; the square ones are for desktop icon themes.
    WritePng(
        resources.filePath(QStringLiteral("icon.png")), RenderIcon(kIconSize, false, QImage::Format_RGB888));
    WritePng(resources.filePath(QStringLiteral("icon@2x.png")),
        RenderIcon(kIconSize * 2, false, QImage::Format_RGB888));
    for (const int side : {64, 128, 256})
        WritePng(resources.filePath(QStringLiteral("icon-%1.png").arg(side)),
            RenderIcon(QSize(side, side), true, QImage::Format_ARGB32));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts are needed only for the previews; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments().mid(1);
    QString previewDir;
    if (const qsizetype at = args.indexOf(QStringLiteral("--preview")); at >= 0 && at + 1 < args.size()) {
        previewDir = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: picturegen <repository root> [--preview <directory>]\n");
        return 2;
    }
    try {
        return Run(args.first(), previewDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "picturegen: %s\n", e.what());
        return 1;
    }
}

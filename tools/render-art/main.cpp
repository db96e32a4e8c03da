// Renders the drawings in art/ into the pictures the program compiles in:
//
//   render-art <art folder> <output folder>      e.g. build/tools/render-art art resources
//
// librsvg's rsvg-convert (Debian's librsvg2-bin) draws each SVG, because QtSvg 6.4 renders SVG
// Tiny 1.2 only and ignores the clip paths the cut-away shells need; Qt's own writers encode the
// result. The same drawings and packages give the same bytes on every run, which is what
// tools/check-art.sh relies on.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

namespace {

// High enough that the outlines stay clean, low enough that the three pictures decode quickly.
constexpr int kJpegQuality = 88;
constexpr int kDotsPerMeterAt96Dpi = 3780;

enum class TKind {
    Jpeg, // a window background: opaque, on white
    OpaquePng, // the window icon: 24-bit colour, no alpha channel
    TransparentPng, // a desktop theme icon
};

struct TOutput {
    const char* drawing;
    const char* file;
    TKind kind;
    int scale; // 1 or 2: the @2x pictures are the same drawing at twice the density
    int side; // a theme icon's width and height in pixels; 0 for the others
};

const TOutput kOutputs[] = {
    {"chooser.svg", "chooser.jpg", TKind::Jpeg, 1, 0},
    {"chooser.svg", "chooser@2x.jpg", TKind::Jpeg, 2, 0},
    {"shot.svg", "shot.jpg", TKind::Jpeg, 1, 0},
    {"shot.svg", "shot@2x.jpg", TKind::Jpeg, 2, 0},
    {"bullet.svg", "bullet.jpg", TKind::Jpeg, 1, 0},
    {"bullet.svg", "bullet@2x.jpg", TKind::Jpeg, 2, 0},
    {"icon.svg", "icon.png", TKind::OpaquePng, 1, 0},
    {"icon.svg", "icon@2x.png", TKind::OpaquePng, 2, 0},
    {"icon-theme.svg", "icon-64.png", TKind::TransparentPng, 1, 64},
    {"icon-theme.svg", "icon-128.png", TKind::TransparentPng, 1, 128},
    {"icon-theme.svg", "icon-256.png", TKind::TransparentPng, 1, 256},
};

std::runtime_error Failure(const QString& text) { return std::runtime_error(text.toStdString()); }

QImage Rasterise(const QString& drawing, const TOutput& output)
{
    QStringList arguments {QStringLiteral("--format=png")};
    if (output.side > 0)
        arguments << QStringLiteral("--width=%1").arg(output.side)
                  << QStringLiteral("--height=%1").arg(output.side);
    else
        arguments << QStringLiteral("--zoom=%1").arg(output.scale);
    if (output.kind == TKind::Jpeg)
        arguments << QStringLiteral("--background-color=white");
    arguments << drawing;
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), arguments);
    if (!rsvg.waitForFinished(-1) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0)
        throw Failure(
            QStringLiteral("rsvg-convert %1 failed (is librsvg2-bin installed?): %2")
                .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(rsvg.readAllStandardError())));
    const QImage image = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
    if (image.isNull())
        throw Failure(QStringLiteral("rsvg-convert gave no PNG for ") + drawing);
    return image;
}

void Write(QImage image, const QString& path, const TOutput& output)
{
    // JPEG and PNG both store the density; at 96 dpi a picture pixel is a screen pixel.
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi * output.scale);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi * output.scale);
    QImageWriter writer(path);
    switch (output.kind) {
    case TKind::Jpeg:
        image = image.convertToFormat(QImage::Format_RGB32);
        writer.setFormat("jpeg");
        writer.setQuality(kJpegQuality);
        writer.setOptimizedWrite(true);
        break;
    case TKind::OpaquePng:
        image = image.convertToFormat(QImage::Format_RGB888);
        writer.setFormat("png");
        break;
    case TKind::TransparentPng:
        image = image.convertToFormat(QImage::Format_ARGB32);
        writer.setFormat("png");
        break;
    }
    if (!writer.write(image))
        throw Failure(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
    std::printf("%s (%dx%d)\n", qPrintable(QDir::toNativeSeparators(path)), image.width(), image.height());
}

void Run(const QDir& art, const QDir& out)
{
    if (!QImageWriter::supportedImageFormats().contains("jpeg"))
        throw Failure(QStringLiteral("Qt has no JPEG writer here: the qjpeg image-format plugin is missing"));
    if (!out.exists() && !QDir().mkpath(out.path()))
        throw Failure(QStringLiteral("cannot create ") + out.path());
    for (const TOutput& output : kOutputs) {
        const QImage image = Rasterise(art.filePath(QString::fromLatin1(output.drawing)), output);
        Write(image, out.filePath(QString::fromLatin1(output.file)), output);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // The image plugins need an application object, not a screen.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: render-art <art folder> <output folder>\n");
        return 2;
    }
    try {
        Run(QDir(args.at(0)), QDir(args.at(1)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render-art: %s\n", e.what());
        return 1;
    }
}

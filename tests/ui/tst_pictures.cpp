#include "WindowDefinition.h"
#include "pictures/JpegDecoder.h"
#include "pictures/PictureBox.h"

#include <QFile>
#include <QImage>
#include <QtTest>

#include <optional>
#include <vector>

namespace {

QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// One marker segment of a JPEG file, up to the first scan: the marker byte and its payload.
struct TSegment {
    int marker;
    qsizetype offset; // of the payload in the file
    QByteArray payload;
};

// Walks the segments from the start of the file to the first start-of-scan, to damage one; an
// empty result means the file does not start with SOI or a segment is cut short.
std::vector<TSegment> HeaderSegments(const QByteArray& jpeg)
{
    std::vector<TSegment> segments;
    const auto byteAt = [&jpeg](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    if (jpeg.size() < 4 || byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return {};
    segments.push_back({0xD8, 2, {}});
    qsizetype i = 2;
    while (i + 4 <= jpeg.size()) {
        if (byteAt(i) != 0xFF)
            return {};
        while (i + 1 < jpeg.size() && byteAt(i + 1) == 0xFF)
            ++i; // fill bytes
        const int marker = byteAt(i + 1);
        const qsizetype length = (qsizetype(byteAt(i + 2)) << 8) | byteAt(i + 3);
        if (length < 2 || i + 2 + length > jpeg.size())
            return {};
        segments.push_back({marker, i + 4, jpeg.mid(i + 4, length - 2)});
        if (marker == 0xDA)
            break; // entropy-coded data follows
        i += 2 + length;
    }
    return segments;
}

// The picture a TPictureBox should draw on a screen of the given ratio.
QImage ExpectedPicture(const QString& path, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        QString doubled = path;
        doubled.insert(doubled.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        return DecodeJpeg(ReadResource(doubled));
    }
    return DecodeJpeg(ReadResource(path));
}

// Compares a grab of `parent` with the picture shown by a child TPictureBox at `geometry`:
// pixels on the picture must be the picture's own, pixels of the box beyond it the window
// colour. Returns a description of the first mismatch, or nothing.
std::optional<QString> CompareWithPicture(
    const QImage& grabbed, const QImage& picture, const QRect& geometry, const QColor& windowColour)
{
    const qreal ratio = grabbed.devicePixelRatio();
    const QRect boxPixels(geometry.topLeft() * ratio, geometry.size() * ratio);
    for (int y = 0; y < grabbed.height(); ++y) {
        for (int x = 0; x < grabbed.width(); ++x) {
            if (!boxPixels.contains(x, y))
                continue;
            const QPoint onPicture = QPoint(x, y) - boxPixels.topLeft();
            const QRgb expected
                = picture.rect().contains(onPicture) ? picture.pixel(onPicture) : windowColour.rgb();
            if (grabbed.pixel(x, y) != expected)
                return QStringLiteral("pixel (%1, %2): got #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(grabbed.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected, 8, 16, QLatin1Char('0'));
        }
    }
    return std::nullopt;
}

// A window as its definition lays its picture out: the client area's size, the picture control's
// place and its picture.
struct TDesignedPicture {
    QSize windowSize;
    QRect geometry;
    QString path;
};

TDesignedPicture DesignedPicture(const QString& unit)
{
    const TWindowDefinition definition = ReadWindowDefinition(unit);
    const QString box = QStringLiteral("Image1");
    return {definition.geometry.size(), definition.controls.value(box), definition.pictures.value(box)};
}

// Gives the box a window colour of its own, so that a grab tells the box's fill from the parent's
// background showing through.
void PaintBoxUnlikeWindow(TPictureBox* box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(12, 200, 140));
    box->setPalette(palette);
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void decodesToStatedSize_data();
    void decodesToStatedSize();
    void damagedJpegGivesNullImage_data();
    void damagedJpegGivesNullImage();
    void decodesOnlyTheAskedPart_data();
    void decodesOnlyTheAskedPart();
    void decodesWhenFirstShown();
    void showsPictureUnscaled_data();
    void showsPictureUnscaled();
    void missingPictureShowsWindowColour();
    void highDensityScreenGetsDoubleSizePicture();
};

void TestPictures::decodesToStatedSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("chooser") << ":/pictures/chooser.jpg" << QSize(600, 600);
    QTest::newRow("chooser @2x") << ":/pictures/chooser@2x.jpg" << QSize(1200, 1200);
    QTest::newRow("shot") << ":/pictures/shot.jpg" << QSize(600, 600);
    QTest::newRow("shot @2x") << ":/pictures/shot@2x.jpg" << QSize(1200, 1200);
    QTest::newRow("bullet") << ":/pictures/bullet.jpg" << QSize(600, 513);
    QTest::newRow("bullet @2x") << ":/pictures/bullet@2x.jpg" << QSize(1200, 1026);
}

void TestPictures::decodesToStatedSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QByteArray jpeg = ReadResource(path);
    QCOMPARE(JpegSize(jpeg), size);
    const QImage image = DecodeJpeg(jpeg);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    QVERIFY(!image.hasAlphaChannel());
    // libjpeg must have filled the fourth byte: RGB32 promises 0xFF there, and a blit copies it.
    for (const QPoint at :
        {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, 7)})
        QCOMPARE(qAlpha(image.pixel(at)), 255);
}

void TestPictures::damagedJpegGivesNullImage_data()
{
    const QByteArray good = ReadResource(QStringLiteral(":/pictures/bullet.jpg"));
    QVERIFY(!good.isEmpty());
    qsizetype sofOffset = -1;
    for (const TSegment& segment : HeaderSegments(good))
        if (segment.marker == 0xC0)
            sofOffset = segment.offset;
    QVERIFY(sofOffset > 0);
    QByteArray zeroWidth = good;
    zeroWidth[sofOffset + 3] = 0;
    zeroWidth[sofOffset + 4] = 0;
    QByteArray unknownMarkerInScan = good;
    const qsizetype middle = good.size() / 2;
    unknownMarkerInScan[middle] = '\xFF';
    unknownMarkerInScan[middle + 1] = '\xC1';

    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("headerReadable");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not a JPEG") << QByteArray("velmor: not a picture") << false;
    QTest::newRow("start of image only") << good.left(2) << false;
    QTest::newRow("cut inside the header") << good.left(300) << false;
    QTest::newRow("cut halfway through the scan") << good.left(middle) << true;
    QTest::newRow("end-of-image marker missing") << good.left(good.size() - 2) << true;
    QTest::newRow("frame of zero width") << zeroWidth << false;
    QTest::newRow("marker inside the scan") << unknownMarkerInScan << true;
}

void TestPictures::damagedJpegGivesNullImage()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, headerReadable);
    QCOMPARE(JpegSize(jpeg).isValid(), headerReadable);
    QVERIFY(DecodeJpeg(jpeg).isNull());
    QPoint origin(-1, -1);
    QVERIFY(DecodeJpeg(jpeg, QRect(0, 0, 600, 513), &origin).isNull());
}

void TestPictures::decodesOnlyTheAskedPart_data()
{
    // The pictures are 4:2:0, so blocks are 16 pixels wide: the part reaches one block further
    // left and right, its left edge on a block boundary.
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("size");
    QTest::newRow("chooser window's part") << QRect(0, 0, 400, 369) << QPoint(0, 0) << QSize(416, 369);
    QTest::newRow("inside, off the block grid") << QRect(40, 10, 100, 50) << QPoint(16, 10) << QSize(140, 50);
    QTest::newRow("at the bottom right corner")
        << QRect(550, 590, 50, 10) << QPoint(528, 590) << QSize(72, 10);
    QTest::newRow("reaching past the picture") << QRect(590, -5, 40, 8) << QPoint(560, 0) << QSize(40, 3);
    QTest::newRow("outside the picture: null image") << QRect(700, 0, 10, 10) << QPoint(0, 0) << QSize(0, 0);
}

void TestPictures::decodesOnlyTheAskedPart()
{
    QFETCH(QRect, region);
    QFETCH(QPoint, origin);
    QFETCH(QSize, size);
    const QByteArray jpeg = ReadResource(QStringLiteral(":/pictures/chooser.jpg"));
    const QImage whole = DecodeJpeg(jpeg);
    QPoint partOrigin(-1, -1);
    const QImage part = DecodeJpeg(jpeg, region, &partOrigin);
    QCOMPARE(partOrigin, origin);
    QCOMPARE(part.size(), size);
    // The asked part's edge columns are where a plain cropped decode would differ.
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (const QPoint at = origin + QPoint(x, y);
                region.contains(at) && part.pixel(x, y) != whole.pixel(at))
                QFAIL(qPrintable(QStringLiteral("part differs from the whole picture at (%1, %2)")
                                     .arg(at.x())
                                     .arg(at.y())));
}

void TestPictures::showsPictureUnscaled_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("opaque");
    QTest::newRow("smaller than its picture")
        << ":/pictures/shot.jpg" << QSize(200, 150) << QRect(0, 0, 200, 150) << true;
    const auto addWindow = [](const char* row, const QString& unit, bool opaque) {
        const TDesignedPicture designed = DesignedPicture(unit);
        QTest::newRow(row) << designed.path << designed.windowSize << designed.geometry << opaque;
    };
    addWindow("chooser window", QStringLiteral("Unit1"), true);
    addWindow("shot window, picture above and left of it", QStringLiteral("Unit2"), false);
    addWindow("bullet window, picture above it", QStringLiteral("Unit3"), false);
    QTest::newRow("box larger than its picture")
        << ":/pictures/bullet.jpg" << QSize(640, 560) << QRect(10, 20, 620, 530) << false;
}

void TestPictures::showsPictureUnscaled()
{
    QFETCH(QString, path);
    QFETCH(QSize, windowSize);
    QFETCH(QRect, geometry);
    QFETCH(bool, opaque);
    QWidget window;
    window.resize(windowSize);
    auto* box = new TPictureBox(&window);
    box->setGeometry(geometry);
    PaintBoxUnlikeWindow(box);
    box->setPicture(path);
    QCOMPARE(box->picture(), path);
    QCOMPARE(box->testAttribute(Qt::WA_OpaquePaintEvent), opaque);

    const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = ExpectedPicture(path, grabbed.devicePixelRatio());
    QVERIFY(!expected.isNull());
    QCOMPARE(grabbed.size(), windowSize * grabbed.devicePixelRatio());
    const auto mismatch = CompareWithPicture(grabbed, expected, geometry, box->palette().window().color());
    QVERIFY2(!mismatch, qPrintable(mismatch.value_or(QString())));

    // Only what the window shows was decoded: its rows exactly, its columns give or take a block.
    const QRect shown = QRect(QPoint(0, 0), windowSize)
                            .translated(-geometry.topLeft())
                            .intersected(QRect(QPoint(0, 0), geometry.size()))
                            .intersected(QRect(QPoint(0, 0), box->pictureSize()));
    const QRect decoded(box->imageOrigin(), box->image().deviceIndependentSize().toSize());
    QVERIFY2(decoded.contains(shown),
        qPrintable(QStringLiteral("decoded (%1, %2, %3 x %4)")
                       .arg(decoded.x())
                       .arg(decoded.y())
                       .arg(decoded.width())
                       .arg(decoded.height())));
    QCOMPARE(decoded.height(), shown.height());
    QVERIFY(decoded.width() <= shown.width() + 2 * 16);
}

void TestPictures::decodesWhenFirstShown()
{
    const TDesignedPicture chooser = DesignedPicture(QStringLiteral("Unit1"));
    QWidget window;
    window.resize(chooser.windowSize);
    auto* box = new TPictureBox(&window);
    box->setGeometry(chooser.geometry);
    box->setPicture(chooser.path);
    // A window created hidden pays for the header only: its size, and so its opacity, are known.
    QVERIFY(!box->isDecoded());
    QCOMPARE(box->pictureSize(), QSize(600, 600));
    QVERIFY(box->testAttribute(Qt::WA_OpaquePaintEvent));
    window.show();
    QVERIFY(box->isDecoded()); // before its first paint
    window.hide();
}

void TestPictures::missingPictureShowsWindowColour()
{
    QWidget window;
    window.resize(120, 80);
    auto* box = new TPictureBox(&window);
    box->setGeometry(0, 10, 100, 60);
    PaintBoxUnlikeWindow(box);
    box->setPicture(QStringLiteral(":/pictures/no-such-picture.jpg"));
    QVERIFY(box->image().isNull());
    QVERIFY(!box->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto mismatch
        = CompareWithPicture(grabbed, QImage(), box->geometry(), box->palette().window().color());
    QVERIFY2(!mismatch, qPrintable(mismatch.value_or(QString())));
}

void TestPictures::highDensityScreenGetsDoubleSizePicture()
{
    if (qApp->devicePixelRatio() < 2.0)
        QSKIP("needs a screen of device pixel ratio 2: the pictures_hidpi test runs this with "
              "QT_SCALE_FACTOR=2");
    // A fixed example, a window of the chooser's size as it was drawn: the sizes below are worked
    // out by hand from it, as JpegDecoder.h works out its 1x part.
    QWidget window;
    window.resize(400, 369);
    auto* box = new TPictureBox(&window);
    box->setGeometry(0, 0, 433, 369);
    box->setPicture(QStringLiteral(":/pictures/chooser.jpg"));
    QCOMPARE(box->image().devicePixelRatio(), 2.0);
    // The window's 400 x 369 part at twice the density, and one 16-pixel block to its right.
    QCOMPARE(box->image().size(), QSize(816, 738));

    // The grab must be the @2x drawing pixel for pixel, which a 1x picture stretched to the same
    // size is not: its outlines are twice as thick and blocky.
    const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed.size(), QSize(800, 738));
    const QImage doubled = DecodeJpeg(ReadResource(QStringLiteral(":/pictures/chooser@2x.jpg")));
    const QImage stretched = DecodeJpeg(ReadResource(QStringLiteral(":/pictures/chooser.jpg")))
                                 .scaled(1200, 1200, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const auto mismatch
        = CompareWithPicture(grabbed, doubled, QRect(0, 0, 433, 369), box->palette().window().color());
    QVERIFY2(!mismatch, qPrintable(mismatch.value_or(QString())));
    int differing = 0;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x)
            differing += grabbed.pixel(x, y) != stretched.pixel(x, y);
    QVERIFY2(differing > grabbed.width() * grabbed.height() / 20,
        qPrintable(QStringLiteral("only %1 pixels differ from a stretched 1x picture").arg(differing)));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"

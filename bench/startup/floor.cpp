// The floor for velmor's start-up: a plain Qt Widgets program with the main window's size, picture and
// buttons and nothing else. Whatever velmor costs beyond this, its own code costs.
//
// Usage: startup_floor [PICTURE]   (otherwise the picture path comes from VELMOR_FLOOR_PICTURE)
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <cstdio>

namespace {

// The main window's client area; with no window manager this is also the X window's geometry, which
// startup_bench prints for both programs so a mismatch shows.
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 369;

class TFloorWindow : public QWidget {
public:
    explicit TFloorWindow(const QPixmap& background)
        : picture(background)
    {
        setWindowTitle(QStringLiteral("startup_floor"));
        setFixedSize(kClientWidth, kClientHeight);
        auto* shot = new QPushButton(QStringLiteral("Дробовой/картечный патрон"), this);
        shot->setGeometry(8, 240, 217, 41);
        auto* bullet = new QPushButton(QStringLiteral("Пулевой патрон"), this);
        bullet->setGeometry(8, 296, 193, 33);
    }

protected:
    // Natural size from the top-left corner: the widget's clip cuts off what lies outside the window.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture);
    }

private:
    QPixmap picture;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    // Arguments are read after QApplication has taken its own (-platform and the like) out of them.
    const QStringList arguments = QCoreApplication::arguments();
    const QString path
        = arguments.size() > 1 ? arguments.at(1) : qEnvironmentVariable("VELMOR_FLOOR_PICTURE");
    if (path.isEmpty()) {
        std::fprintf(stderr, "startup_floor: no picture: pass a JPEG path or set VELMOR_FLOOR_PICTURE\n");
        return 2;
    }
    // Decoded before show(), through Qt's jpeg image plugin, as a typical Qt program would; a floor that
    // quietly showed no picture would make the program look slow, so a failed decode is fatal.
    const QPixmap picture(path);
    if (picture.isNull()) {
        std::fprintf(stderr, "startup_floor: cannot decode %s (is Qt's jpeg image plugin installed?)\n",
            qPrintable(path));
        return 1;
    }

    TFloorWindow window(picture);
    window.show();
    return app.exec();
}

#include "TestSupport.h"
#include "WindowPlacement.h"
#include "startup/FirstShowing.h"

#include <QScreen>

#include <algorithm>
#include <iterator>
#include <optional>

// Where the windows first appear. CTest runs this on several screens (tests/ui/screens/): the
// table below says where each window's frame goes on each, and a run takes the rows of its own
// screen, named by the primary screen's name. On the screens with "windowFrameMargins": false the
// platform reports no frame, as an X11 window manager reports none before a window is shown: the
// designed outer sizes (chooser 408 x 396, shot 586 x 465, bullet 599 x 484) stand for the frames.
// "1024x600 framed" reports a frame of 2 pixels on every side before the first showing, as
// Windows reports its own.
class TestPlacement : public QObject {
    Q_OBJECT

private:
    struct TPlaceCase {
        const char* screen;
        const char* window;
        QPoint frameTopLeft;
    };

    // Worked out by hand from the designed places (chooser 804,202; shot 92,184; bullet 545,121).
    static constexpr TPlaceCase kPlaces[] = {
        // Where the designed places fit, exactly there.
        {"1280x1024", "chooser", {804, 202}},
        {"1280x1024", "shot", {92, 184}},
        {"1280x1024", "bullet", {545, 121}},
        {"1280x720", "chooser", {804, 202}},
        {"1280x720", "shot", {92, 184}},
        {"1280x720", "bullet", {545, 121}},
        {"1920x1080", "chooser", {804, 202}},
        {"1920x1080", "shot", {92, 184}},
        {"1920x1080", "bullet", {545, 121}},
        // The chooser and the bullet calculator run past the right edge, shot and bullet below.
        {"1024x600", "chooser", {616, 202}},
        {"1024x600", "shot", {92, 135}},
        {"1024x600", "bullet", {425, 116}},
        // The frames the platform reports, 4 pixels wider and taller than the windows, and
        // narrower and lower than the designed ones: the chooser reaches 4 pixels further right.
        {"1024x600 framed", "chooser", {620, 202}},
        {"1024x600 framed", "shot", {92, 158}},
        {"1024x600 framed", "bullet", {429, 121}},
        {"1024x768", "chooser", {616, 202}},
        {"1024x768", "shot", {92, 184}},
        {"1024x768", "bullet", {425, 121}},
        // The bullet calculator's designed frame is 4 pixels taller than the screen: it starts at
        // the top, its own 457 pixels whole below.
        {"800x480", "chooser", {392, 84}},
        {"800x480", "shot", {92, 15}},
        {"800x480", "bullet", {201, 0}},
        // 960 x 540 to the program.
        {"1920x1080 at 200 %", "chooser", {552, 144}},
        {"1920x1080 at 200 %", "shot", {92, 75}},
        {"1920x1080 at 200 %", "bullet", {361, 56}},
        // The middle of each designed place lies on the left screen, (0,312) 1024 x 768, not on
        // the primary one to its right: each window comes down onto the left screen, whole.
        {"two screens", "chooser", {616, 312}},
        {"two screens", "shot", {92, 312}},
        {"two screens", "bullet", {425, 312}},
    };

    // Where a window is as the user first sees it, and what of it lies outside the screen.
    struct TShown {
        QPoint frameTopLeft;
        QSize size;
        QStringList outside;
    };

    static TShown Shown(QWidget* window)
    {
        TShown shown {window->frameGeometry().topLeft(), window->size(), {}};
        const QRect area = window->screen()->availableGeometry();
        if (!area.contains(window->frameGeometry()))
            shown.outside << QStringLiteral("the frame");
        for (QWidget* control : window->findChildren<QWidget*>()) {
            const bool reads = qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control)
                || (qobject_cast<QLabel*>(control) && !static_cast<QLabel*>(control)->text().isEmpty());
            const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
            if (reads && control->isVisible() && !area.contains(onScreen))
                shown.outside << control->objectName();
        }
        return shown;
    }

    struct TWindow {
        QWidget* window;
        const char* button; // the chooser's button that opens it
        QSize designedSize;
    };

    static TWindow Window(const QString& name)
    {
        if (name == QLatin1String("shot"))
            return {Form2, "Button1", {578, 438}};
        if (name == QLatin1String("bullet"))
            return {Form3, "Button2", {591, 457}};
        return {Form1, nullptr, {400, 369}};
    }

    // Shows the window for the first time as the program does: the chooser on its own, a
    // calculator prepared ahead, as start-up prepares it, then opened with its chooser button.
    static TShown ShowFirstTime(const QString& name)
    {
        ShowAndActivate(Form1);
        const TWindow calculator = Window(name);
        if (!calculator.button)
            return Shown(Form1);
        for (const TIdleStep& step : FirstShowingSteps(calculator.window))
            step();
        TShown shown;
        TModalAnswerer answerer([&shown](QWidget* window) {
            shown = Shown(window);
            window->close();
            return true;
        });
        ButtonOf(Form1, calculator.button)->click();
        return shown;
    }

private slots:
    void initTestCase()
    {
        StartProgram();
        const QString screen = QGuiApplication::primaryScreen()->name();
        const bool placesKnown = std::any_of(std::begin(kPlaces), std::end(kPlaces),
            [&screen](const TPlaceCase& place) { return screen == QLatin1String(place.screen); });
        QVERIFY2(placesKnown,
            qPrintable(QStringLiteral("no places written down for the screen \"%1\"").arg(screen)));
    }

    // Windows never shown, as start-up leaves them.
    void init()
    {
        delete Form1;
        CreateForm(Form1);
        CreateForm(Form2, Form1);
        CreateForm(Form3, Form1);
    }

    void cleanup() { QCOMPARE(CloseLeftOpen({Form1}), QString()); }

    void fittedPlace_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("topLeft");
        const QRect chooser(804, 202, 408, 396);
        QTest::newRow("fits: unmoved") << chooser << QRect(0, 0, 1280, 1024) << QPoint(804, 202);
        QTest::newRow("exactly as wide and tall as the room left: unmoved")
            << chooser << QRect(0, 0, 1212, 598) << QPoint(804, 202);
        QTest::newRow("a pixel past the right edge")
            << chooser << QRect(0, 0, 1211, 1024) << QPoint(803, 202);
        QTest::newRow("a pixel past the bottom") << chooser << QRect(0, 0, 1280, 597) << QPoint(804, 201);
        QTest::newRow("past the right edge") << chooser << QRect(0, 0, 1024, 600) << QPoint(616, 202);
        QTest::newRow("above and left of the area")
            << chooser << QRect(900, 300, 1024, 768) << QPoint(900, 300);
        QTest::newRow("area below another screen's top")
            << chooser << QRect(0, 312, 1024, 768) << QPoint(616, 312);
        QTest::newRow("exactly as tall as the area") << chooser << QRect(0, 30, 800, 396) << QPoint(392, 30);
        QTest::newRow("taller than the area: at its top")
            << QRect(545, 121, 599, 484) << QRect(0, 0, 800, 480) << QPoint(201, 0);
        QTest::newRow("wider than the area: at its left edge")
            << chooser << QRect(100, 50, 400, 600) << QPoint(100, 202);
    }

    void fittedPlace()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, topLeft);
        QCOMPARE(FittedPlace(frame, area), QRect(topLeft, frame.size()));
    }

    void firstShowing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPoint>("frameTopLeft");
        const QString screen = QGuiApplication::primaryScreen()->name();
        for (const TPlaceCase& place : kPlaces) {
            if (screen == QLatin1String(place.screen))
                QTest::addRow("%s %s", place.screen, place.window) << place.window << place.frameTopLeft;
        }
    }

    // At its first showing, the window's frame is where the table says, the window keeps its
    // designed size, and its frame and every control that can be read or used lie on the screen,
    // clear of its panels.
    void firstShowing()
    {
        QFETCH(QString, window);
        QFETCH(QPoint, frameTopLeft);
        const TShown shown = ShowFirstTime(window);
        QCOMPARE(shown.outside.join(QStringLiteral(", ")), QString());
        QCOMPARE(shown.frameTopLeft, frameTopLeft);
        QCOMPARE(shown.size, Window(window).designedSize);
    }

    // Hidden and shown again, a calculator is where it was: where it was first placed, or where
    // the user has since moved it, even half off the screen.
    void calculatorKeepsItsPlaceWhenOpenedAgain_data()
    {
        QTest::addColumn<bool>("movedByUser");
        QTest::newRow("as first placed") << false;
        QTest::newRow("moved by the user") << true;
    }

    void calculatorKeepsItsPlaceWhenOpenedAgain()
    {
        QFETCH(bool, movedByUser);
        std::optional<QPoint> first;
        std::optional<QPoint> again;
        const QPoint usersPlace
            = QGuiApplication::primaryScreen()->availableGeometry().topRight() - QPoint(100, 0);
        TModalAnswerer answerer([&](QWidget* window) {
            if (!first) {
                first = window->frameGeometry().topLeft();
                if (movedByUser)
                    window->move(usersPlace);
            } else {
                again = window->frameGeometry().topLeft();
            }
            window->close();
            return true;
        });
        ShowAndActivate(Form1);
        ButtonOf(Form1, "Button2")->click();
        ButtonOf(Form1, "Button2")->click();
        QVERIFY(first && again);
        QCOMPARE(*again, movedByUser ? usersPlace : *first);
    }

    // A message box, which has no designed place, stays in the middle of the screen's available area.
    void messageBoxStaysCentred()
    {
        ShowAndActivate(Form1);
        TModalAnswerer boxes;
        ShowInformation(QStringLiteral("введите цифры во все поля"));
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen.front().centredOnScreen,
            qPrintable(QStringLiteral("the box's frame is at (%1,%2)")
                           .arg(boxes.seen.front().frame.x())
                           .arg(boxes.seen.front().frame.y())));
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"

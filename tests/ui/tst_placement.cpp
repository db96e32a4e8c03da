#include "TestSupport.h"
#include "WindowDefinition.h"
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
// designed outer sizes (each definition's outerGeometry) stand for the frames. "1024x600 framed"
// reports a frame of 2 pixels on every side before the first showing, as Windows reports its own.
namespace {

// Where a frame's edge goes on one axis: where its definition puts it, at the start of the
// available area (its left or top), or with its far edge at the area's far edge.
enum class TAt { Designed, AreaStart, AreaEnd };

struct TPlaceCase {
    const char* screen;
    const char* window;
    TAt x;
    TAt y;
    const char* area = nullptr; // the screen the window comes down onto, if not the primary one
};

// Worked out by hand from the designed places and sizes, which come from the definitions.
constexpr TPlaceCase kPlaces[] = {
    // Where the designed places fit, exactly there.
    {"1280x1024", "chooser", TAt::Designed, TAt::Designed},
    {"1280x1024", "shot", TAt::Designed, TAt::Designed},
    {"1280x1024", "bullet", TAt::Designed, TAt::Designed},
    {"1280x720", "chooser", TAt::Designed, TAt::Designed},
    {"1280x720", "shot", TAt::Designed, TAt::Designed},
    {"1280x720", "bullet", TAt::Designed, TAt::Designed},
    {"1920x1080", "chooser", TAt::Designed, TAt::Designed},
    {"1920x1080", "shot", TAt::Designed, TAt::Designed},
    {"1920x1080", "bullet", TAt::Designed, TAt::Designed},
    // The chooser and the bullet calculator run past the right edge, shot and bullet below.
    {"1024x600", "chooser", TAt::AreaEnd, TAt::Designed},
    {"1024x600", "shot", TAt::Designed, TAt::AreaEnd},
    {"1024x600", "bullet", TAt::AreaEnd, TAt::AreaEnd},
    // The frames the platform reports, 4 pixels wider and taller than the windows, and
    // narrower and lower than the designed ones: the chooser reaches 4 pixels further right,
    // and the bullet calculator keeps its designed height on the screen.
    {"1024x600 framed", "chooser", TAt::AreaEnd, TAt::Designed},
    {"1024x600 framed", "shot", TAt::Designed, TAt::AreaEnd},
    {"1024x600 framed", "bullet", TAt::AreaEnd, TAt::Designed},
    {"1024x768", "chooser", TAt::AreaEnd, TAt::Designed},
    {"1024x768", "shot", TAt::Designed, TAt::Designed},
    {"1024x768", "bullet", TAt::AreaEnd, TAt::Designed},
    // The bullet calculator's designed frame is taller than the screen: it starts at the
    // top, its own client area whole below.
    {"800x480", "chooser", TAt::AreaEnd, TAt::AreaEnd},
    {"800x480", "shot", TAt::Designed, TAt::AreaEnd},
    {"800x480", "bullet", TAt::AreaEnd, TAt::AreaStart},
    // 960 x 540 to the program.
    {"1920x1080 at 200 %", "chooser", TAt::AreaEnd, TAt::AreaEnd},
    {"1920x1080 at 200 %", "shot", TAt::Designed, TAt::AreaEnd},
    {"1920x1080 at 200 %", "bullet", TAt::AreaEnd, TAt::AreaEnd},
    // The middle of each designed place lies on the left screen, (0,312) 1024 x 768, not on
    // the primary one to its right: each window comes down onto the left screen, whole.
    {"two screens", "chooser", TAt::AreaEnd, TAt::AreaStart, "two screens, left"},
    {"two screens", "shot", TAt::Designed, TAt::AreaStart, "two screens, left"},
    {"two screens", "bullet", TAt::AreaEnd, TAt::AreaStart, "two screens, left"},
};

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private:
    static const QScreen* ScreenNamed(const QString& name)
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        const auto found = std::find_if(screens.begin(), screens.end(),
            [&name](const QScreen* screen) { return screen->name() == name; });
        return found == screens.end() ? nullptr : *found;
    }

    // Where a window is as the user first sees it, and what of it lies outside the screen.
    struct TShown {
        QPoint frameTopLeft;
        QSize frameSize;
        QSize size;
        QStringList outside;
    };

    static TShown Shown(QWidget* window)
    {
        TShown shown {window->frameGeometry().topLeft(), window->frameGeometry().size(), window->size(), {}};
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
        const char* unit; // whose .ui defines it
    };

    static TWindow Window(const QString& name)
    {
        if (name == QLatin1String("shot"))
            return {Form2, "Button1", "Unit2"};
        if (name == QLatin1String("bullet"))
            return {Form3, "Button2", "Unit3"};
        return {Form1, nullptr, "Unit1"};
    }

    static TWindowDefinition DefinitionOf(const QString& name)
    {
        return ReadWindowDefinition(QLatin1String(Window(name).unit));
    }

    // Where the row says the frame goes, on the area of the row's screen. The frame placed is the
    // one the platform reports or, where it reports none (the frame is the window itself), the
    // designed one.
    static QPoint ExpectedFrameTopLeft(const TPlaceCase& place, const TShown& shown)
    {
        const QRect designed = DefinitionOf(QLatin1String(place.window)).outerGeometry;
        const QSize frame = shown.frameSize == shown.size ? designed.size() : shown.frameSize;
        const QScreen* screen = ScreenNamed(QLatin1String(place.area ? place.area : place.screen));
        Q_ASSERT_X(screen, "ExpectedFrameTopLeft", "a row names a screen the platform lacks");
        const QRect area = screen->availableGeometry();
        const auto at = [](TAt where, int designedStart, int length, int areaStart, int areaLength) {
            switch (where) {
            case TAt::Designed:
                return designedStart;
            case TAt::AreaStart:
                return areaStart;
            case TAt::AreaEnd:
                break;
            }
            return areaStart + areaLength - length;
        };
        return {at(place.x, designed.x(), frame.width(), area.x(), area.width()),
            at(place.y, designed.y(), frame.height(), area.y(), area.height())};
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
        // FittedPlace alone, on fixed frames with hand-worked answers, WindowPlacement.h's worked
        // examples among them: the frames are the chooser's and the bullet calculator's as they
        // were drawn, and stay these literals, as the header's comment does, whatever the
        // definitions become; firstShowing holds the windows to the definitions themselves.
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
        QTest::addColumn<int>("row"); // in kPlaces
        const QString screen = QGuiApplication::primaryScreen()->name();
        for (const TPlaceCase& place : kPlaces) {
            if (screen == QLatin1String(place.screen))
                QTest::addRow("%s %s", place.screen, place.window) << int(&place - std::begin(kPlaces));
        }
    }

    // At its first showing, the window's frame is where the table says, the window keeps its
    // designed size, and its frame and every control that can be read or used lie on the screen,
    // clear of its panels.
    void firstShowing()
    {
        QFETCH(int, row);
        const TPlaceCase& place = kPlaces[row];
        const QString window = QLatin1String(place.window);
        const TShown shown = ShowFirstTime(window);
        QCOMPARE(shown.outside.join(QStringLiteral(", ")), QString());
        QCOMPARE(shown.frameTopLeft, ExpectedFrameTopLeft(place, shown));
        QCOMPARE(shown.size, DefinitionOf(window).geometry.size());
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

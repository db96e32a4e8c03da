#include "ProgramIcon.h"

#include "ShowingHook.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace {

// The window icon in every size a task bar or window switcher may ask for, at any screen scale:
// Qt offers one picture per size the icon lists, drawn down to the screen's scale where it must.
// Read with its own size, not as a sharper 53 x 64 (which its @2x name would make it and Qt then
// prefers at scale 2 for every size), the doubled drawing is a size of its own; the desktop entry's
// 256-pixel icon serves the largest.
QIcon DecodeProgramIcon()
{
    QIcon icon;
    for (const char* name : {"icon.png", "icon@2x.png", "icon-256.png"}) {
        // Named as PNG, which Qt reads itself: left to guess, Qt would load every image plugin
        // it has, and the libraries behind them, to ask each one.
        QImageReader reader(QStringLiteral(":/pictures/") + QLatin1String(name), "png");
        reader.setAutoDetectImageFormat(false);
        QImage picture = reader.read();
        picture.setDevicePixelRatio(1);
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

// Decoded once, when the first window takes it, and shared by every window to the program's end;
// never destroyed, as the last window may go after the application object has.
const QIcon& ProgramIcon()
{
    static const QIcon* const icon = new QIcon(DecodeProgramIcon());
    return *icon;
}

// Long enough after a window's first paint for the window system to have activated it.
constexpr std::chrono::milliseconds kIconDelay {100};

// Takes the icon back as each of the window's native windows goes: Qt makes a new native window
// for every showing after a close and would send it the window's icon before its first pixels.
class TIconTakenBack : public QObject {
public:
    explicit TIconTakenBack(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            static_cast<QWidget*>(watched)->setWindowIcon(QIcon());
        return QObject::eventFilter(watched, event);
    }
};

// The first paint answers the native window's first expose, and the window system activates the
// window a few milliseconds later, which repaints its focused control: the icon waits for both,
// not to hold back the window's final pixels.
void GiveIconSoon(QWidget* window)
{
    if (!window->windowIcon().isNull())
        return;
    QTimer::singleShot(kIconDelay, window, [window] {
        // Closed meanwhile, it would carry the icon to its next native window.
        if (window->isVisible() && window->windowIcon().isNull())
            window->setWindowIcon(ProgramIcon());
    });
}

} // namespace

void GiveProgramIcon(QWidget* window)
{
    // Without an icon of its own, a window shows its owner's.
    window->setWindowIcon(QIcon());
    new TIconTakenBack(window);
    AtEveryFirstPaint(window, [window] { GiveIconSoon(window); });
}

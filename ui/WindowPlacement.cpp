#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The start of a span of `length` moved the least distance that puts it within the area's span
// from `areaStart`, `areaLength` long; a span longer than the area starts where the area does.
int FittedStart(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// Wayland compositors give programs no say in where their windows go; a position asked there
// is ignored, and the frame and the screen's panels are not known to the program.
bool WindowSystemPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

class TFirstShowingPlacement : public QObject {
public:
    explicit TFirstShowingPlacement(QWidget* window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Show event comes before the native window is mapped, with the native window already
        // made, its screen known and its frame as far as the window system reports one before
        // mapping; a move now is the place the window is mapped at.
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            deleteLater();
            Place();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Place() const
    {
        if (WindowSystemPlacesWindows())
            return;
        const QRect designed = window_->property("outerGeometry").toRect();
        // Windows reports a frame from the window's style as soon as the native window exists;
        // an X11 window manager only once it has framed the mapped window, and with none there
        // is no frame at all. The designed outer size, a classic Windows frame, stands for it.
        QSize frameSize = window_->frameGeometry().size();
        if (frameSize == window_->size())
            frameSize = designed.size();
        const QRect frame(designed.topLeft(), frameSize);
        const QScreen* screen = QGuiApplication::screenAt(frame.center());
        if (!screen)
            screen = window_->screen();
        const QRect fitted = FittedPlace(frame, screen->availableGeometry());
        if (fitted.topLeft() == designed.topLeft())
            return;
        window_->move(fitted.topLeft());
        // Once the native window is made, QWidget::move asks for a place of the window's own
        // area, and Qt's X11 window then asks the window manager, when it is mapped, to put the
        // window itself there and its title bar above, off the screen at the top edge. Placing
        // the frame, as a move before the native window was made does, keeps the title bar in.
        if (QWindow* native = window_->windowHandle())
            native->setFramePosition(fitted.topLeft());
    }

    QWidget* window_;
};

} // namespace

QRect FittedPlace(const QRect& frame, const QRect& area)
{
    return {FittedStart(frame.x(), frame.width(), area.x(), area.width()),
        FittedStart(frame.y(), frame.height(), area.y(), area.height()), frame.width(), frame.height()};
}

void GiveDesignedPlace(QWidget* window)
{
    window->move(window->property("outerGeometry").toRect().topLeft());
    new TFirstShowingPlacement(window);
}
